/*
 * Builds three panels for joining a game: one to choose how, and two browsers that list local or
 * public hosts. The first leads to a browser or takes a code or address directly, in rows where
 * CustomIPJoinLogic handles both the typing and the connecting. The browsers are opened by name,
 * so the names given to ShowPanel have to agree with those given to BuildHostBrowser.
 */
#include "content/menus/Panels.h"
#include "content/menus/kit/Kit.h"
#include "net/screens/CustomIPJoinLogic.h"
#include "net/screens/DiscoveredHosts.h"
#include "session/GameLogic.h"
#include "ui/BrickvaleMenuLogic.h"

using namespace Engine;
using namespace Brickvale::Kit;

namespace Brickvale {
namespace {

constexpr Vector2 kJoinSize{900.0f, 530.0f};
constexpr Vector2 kBrowserSize{900.0f, 630.0f};
constexpr float kBrowseButtonHeight = 96.0f;
constexpr int kHostsPerPage = 5;

// Makes the row for a code or for an address; `type` picks the names, the labels and the calls.
// The handlers run long after this returns, so they copy `isAddress` and refer to `logic`, which
// stays with the group's node.
void AddEntry(Node& panel, Area row, CustomIPJoinLogic::InputType type, KVButtonLogic& back) {
    const bool isAddress = type == CustomIPJoinLogic::InputType::IP;
    Node& group = AddGroup(panel, isAddress ? "ByAddress" : "ByCode");
    auto& logic = group.AddComponent<CustomIPJoinLogic>();
    logic.panelType = type;
    logic.parentButton = back;

    // Cut off first, so that the option gets the rest of the row.
    const Area connect = row.TakeRight(kFooterButtonWidth);
    const auto enter = [&logic, isAddress] { isAddress ? logic.EnterIP() : logic.EnterCode(); };
    // Keeps the part of the option that shows its value, so the logic can display what was
    // entered.
    logic.entry =
        AddOption(group, isAddress ? "EnterIP" : "EnterCode", row, Translated(isAddress ? "JOIN_ADDRESS" : "JOIN_CODE"),
                  enter, isAddress ? "CustomIP" : "Code")
            .value;
    AddButton(group, isAddress ? "ConnectByIP" : "ConnectByCode", connect, Translated("JOIN_CONNECT"),
              [&logic, isAddress] { isAddress ? logic.ConnectByIP() : logic.ConnectByCode(); });
}

void BuildHostBrowser(MainMenuLogic& menu, std::string name, const Wording& title, DiscoveredHosts::HostType type) {
    const bool isLocal = type == DiscoveredHosts::HostType::IP;
    Panel panel = AddPanel(menu, std::move(name), title, kBrowserSize);
    auto& browser = panel.node.AddComponent<DiscoveredHosts>();
    browser.hostType = type;
    browser.hostCounter =
        AddPager(panel.node, panel.header.TakeRight(300.0f), [&](int step) { browser.ScrollPage(step); });

    Area footer = panel.body.TakeBottom();
    AddBackButton(menu, panel.node, footer).isDefaultSelected = true;
    // Uses what the back button leaves of the footer. The node is kept instead of the label, so
    // that the whole notice can be switched.
    browser.emptyNotice =
        AddLabel(panel.node, "Notice", footer, Translated(isLocal ? "JOIN_SEARCHING" : "JOIN_NOPUBLIC"), TextRole::Note,
                 TextAlignment::Right)
            .GetNode();

    // There are five buttons however many hosts are found, so paging has to reuse them.
    for (const Area& row : panel.body.Grid(1, kHostsPerPage)) {
        KVButtonLogic& button = AddBlankButton(panel.node, "Host", row);
        // With rich text off, tags in a text that comes from another host show as typed.
        AddLabel(button.GetNode(), isLocal ? "IP" : "Code", FaceOf(row), {}, TextRole::Strong).style.richText = false;
        OnClick(button, [&] { browser.Select(&button); });
        browser.availHosts.emplace_back(button);
    }
}

} // namespace

void BuildJoinPanels(GameLogic& hub) {
    MainMenuLogic& menu = *hub.menuLogic;
    Panel panel = AddPanel(menu, "JoinMenu", Translated("MENU_JOIN"), kJoinSize);
    Area footer = panel.body.TakeBottom();
    // Both entry rows get this as their parent button, so it is made before them.
    KVButtonLogic& back = AddBackButton(menu, panel.node, footer);

    const std::vector<Area> browse = panel.body.TakeTop(kBrowseButtonHeight, 2.0f * kGap).Columns(2);
    // ShowPanel takes only a name, so the button can be set up before its panel is built further
    // down.
    AddDefaultButton(panel.node, "BrowseLocal", browse[0], Translated("JOIN_LOCAL"), ShowPanel(menu, "LanServerList"));
    AddButton(panel.node, "BrowsePublic", browse[1], Translated("JOIN_PUBLIC"), ShowPanel(menu, "PublicServerList"));
    AddEntry(panel.node, panel.body.TakeTop(), CustomIPJoinLogic::InputType::Code, back);
    AddEntry(panel.node, panel.body.TakeTop(), CustomIPJoinLogic::InputType::IP, back);

    BuildHostBrowser(menu, "LanServerList", Translated("JOIN_LOCAL"), DiscoveredHosts::HostType::IP);
    BuildHostBrowser(menu, "PublicServerList", Translated("JOIN_PUBLIC"), DiscoveredHosts::HostType::Code);
}

} // namespace Brickvale
