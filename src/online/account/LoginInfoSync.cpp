/*
 * Writes the login state into a label, following the account panel's LoginStatusChanged event.
 * OnStart also calls Show once itself, since the event comes only with later replies.
 */
#include "online/account/LoginInfoSync.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Text.h"
#include "engine/text/Markup.h"
#include "engine/text/TextLabel.h"
#include "online/account/AccountMenuLogic.h"
#include "online/protocol/KVWebInterface.h"

using namespace Engine;

namespace Brickvale {

void LoginInfoSync::OnStart() {
    KVWebInterface::Instance()->OnlineSystemStatusChanged.Subscribe(
        *this, [](bool online) { Log::Info("OnlineSystemStatusChanged : {}", Text::FromBool(online)); });
    AccountMenuLogic& account = AccountMenuLogic::OfHub();
    account.LoginStatusChanged.Subscribe(*this, &LoginInfoSync::Show);
    Show(account.IsLoggedIn());
}

void LoginInfoSync::Show(bool loggedIn) {
    // The event carries only the state, so the name is fetched here. Its tags are removed because
    // the label's text is markup, where they would change the display.
    const std::string name = WithoutTags(AccountMenuLogic::OfHub().AccountUserName());
    GetNode().GetComponent<TextLabel>()->text =
        loggedIn ? fmt::format("<color=#11FF11>Logged in : {}</color>", name) : "<color=#FF1100>NOT LOGGED IN</color>";
}

} // namespace Brickvale
