/*
 * Builds the account panel and the window for entering a code, both of which work on one
 * AccountMenuLogic. BuildAccount creates that component and returns it, and BuildCodeWindow hangs
 * its own buttons and timer label on it. Button presses call its methods, and its
 * LoginStatusChanged event flows back to switch buttons and the hint. The handlers capture
 * references to components, so those must live as long as the handlers can run.
 */
#include "content/menus/Panels.h"
#include "content/menus/kit/Kit.h"
#include "online/account/AccountMenuLogic.h"
#include "online/account/LoginInfoSync.h"
#include "session/GameLogic.h"
#include "ui/BrickvaleMenuLogic.h"
#include "ui/widgets/LocalizedTextLabel.h"

using namespace Engine;
using namespace Brickvale::Kit;

namespace Brickvale {
namespace {

/// Gives the value of an option most of its row, for an address or a code.
KVButtonLogic& AddField(Node& panel, const std::string& name, const Area& area, std::string captionKey, Action edit) {
    constexpr float kCaptionWidth = 250.0f;
    const Option option =
        AddOption(panel, name + "Entry", area, Translated(std::move(captionKey)), std::move(edit), name);
    // Cuts the caption's width off the left and centres the value in the rest. On a face 800 wide
    // the value gets 550, and its centre moves 125 to the right.
    Area value = FaceOf(area);
    value.TakeLeft(kCaptionWidth);
    option.value.GetNode().SetLocalPosition({value.center * kMetresPerPoint, 0.0f});
    option.value.style.box = value.size * kMetresPerPoint;
    return option.button;
}

void AddAccountActions(MainMenuLogic& menu, AccountMenuLogic& account, const Area& footer) {
    Node& panel = account.GetNode();
    const std::vector<Area> cells = footer.Columns(4);
    KVButtonLogic& back = AddButton(panel, "Back", cells[0], Translated("MENU_BACK"), [&] { account.Back(); });
    // The name must match the panel that BuildCodeWindow adds later; it is only a string here.
    KVButtonLogic& code =
        AddButton(panel, "HaveCode", cells[1], Translated("ACCOUNT_ENTERCODE"), ShowPanel(menu, "CodeWindow"));
    account.logoutButton =
        AddButton(panel, "Logout", cells[2], Translated("ACCOUNT_LOGOUT"), [&] { account.DoLogout(); });
    KVButtonLogic& login =
        AddDefaultButton(panel, "Login", cells[3], Translated("ACCOUNT_LOGIN"), [&] { account.DoLogin(); });

    // Keeps the default on a button that can be used: Login while logged out, Back once logged in.
    // `code`, `login` and `back` are references, so capturing them by reference reaches the
    // buttons themselves and outlasts this function.
    account.LoginStatusChanged.Subscribe(login, [&](bool loggedIn) {
        code.SetAvailable(!loggedIn);
        login.SetAvailable(!loggedIn);
        login.isDefaultSelected = !loggedIn;
        back.isDefaultSelected = loggedIn;
    });
}

void AddLoginInfo(Node& panel, const Area& area) {
    // The panel must have a node called "Slate" with a Plate by the next statement, which uses the
    // result of its lookup unchecked.
    AddSlateLabel(panel, "LoginInfo", area, {}, TextRole::Strong).GetNode().AddComponent<LoginInfoSync>();
    // Its pure red cannot be read on an ordinary slate.
    panel.Find("Slate")->GetComponent<Plate>()->SetMaterial(MakePaint(Color::FromHex(0x17120E)));
}

// Relies on the label's node carrying a LocalizedTextLabel. The handler sets the new key before it
// calls Localize, so that the text is made from that key.
void AddHint(AccountMenuLogic& account, const Area& area) {
    const TextLabel& label = AddLabel(account.GetNode(), "Hint", area, Translated("ACCOUNT_HINT"), TextRole::Note);
    auto& hint = *label.GetNode().GetComponent<LocalizedTextLabel>();
    account.LoginStatusChanged.Subscribe(hint, [&hint](bool loggedIn) {
        hint.key = loggedIn ? "ACCOUNT_HINT_LOGGEDIN" : "ACCOUNT_HINT";
        hint.Localize();
    });
}

AccountMenuLogic& BuildAccount(MainMenuLogic& menu) {
    Panel panel = AddPanel(menu, "AccountMenu", Translated("MENU_ACCOUNT"), {1040.0f, 560.0f});
    auto& account = panel.node.AddComponent<AccountMenuLogic>();
    AddLoginInfo(panel.node, panel.header);
    AddAccountActions(menu, account, panel.body.TakeBottom());

    // An alias, not a copy: every TakeTop shortens the panel's body, so the order of the calls is
    // the order of the rows. The footer is already gone from it, and the hint comes last because
    // it fills what is left.
    Area& body = panel.body;
    account.emailButton =
        AddField(panel.node, "EMail", body.TakeTop(), "ACCOUNT_EMAIL", [&] { account.ChangeEmail(); });
    account.pwdButton = AddField(panel.node, "PWD", body.TakeTop(), "ACCOUNT_PASSWORD", [&] { account.ChangePwd(); });
    account.userNameButton =
        AddField(panel.node, "UserName", body.TakeTop(), "ACCOUNT_NAME", [&] { account.ChangeUsername(); });
    AddHint(account, body.Inset(kGap, 0.0f));
    return account;
}

void BuildCodeWindow(MainMenuLogic& menu, AccountMenuLogic& account) {
    constexpr float kResendWidth = 280.0f;
    Panel panel = AddPanel(menu, "CodeWindow", Translated("CODE_TITLE"), {940.0f, 400.0f});
    panel.node.AddComponent<CodeWindowLogic>();

    // Each cut narrows `footer`, so the order matters here too: OK takes the right end, Resend the
    // left, and the timer gets the space that remains.
    Area footer = panel.body.TakeBottom();
    AddBackButton(menu, panel.node, footer);
    AddDefaultButton(panel.node, "OK", footer.TakeRight(kFooterButtonWidth), Translated("MENU_OK"),
                     [&] { account.OKCode(); });
    // This button, the timer and the code field sit in this window but are stored in the account
    // component, which belongs to the other panel.
    account.resendButton = AddButton(panel.node, "Resend", footer.TakeLeft(kResendWidth), Translated("CODE_RESEND"),
                                     [&] { account.DoResend(); });
    account.timerDisplay = AddLabel(panel.node, "Timer", footer, {}, TextRole::Strong, TextAlignment::Left);

    account.codeButton = AddField(panel.node, "Code", panel.body.TakeTop(), "CODE_CODE", [&] { account.EnterCode(); });
    AddLabel(panel.node, "Hint", panel.body.Inset(kGap, 0.0f), Translated("CODE_HINT"), TextRole::Note);
}

} // namespace

void BuildAccountPanels(GameLogic& hub) {
    // The inner call runs first, so the account component exists before the code window refers to
    // it. `menuLogic` must already be set, since it is dereferenced here.
    BuildCodeWindow(*hub.menuLogic, BuildAccount(*hub.menuLogic));
}

} // namespace Brickvale
