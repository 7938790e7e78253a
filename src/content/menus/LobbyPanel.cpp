/*
 * Builds the lobby screen: players on the left, join details and settings on the right, a row of
 * buttons below. Layout works by cutting: a Take call returns a strip and shrinks the area it was
 * called on, so the order of the calls decides who gets what. The widgets are handed to a
 * LobbyMenu component on the panel's node, which also answers clicks on the settings. The options
 * menu and the gallery must exist first, because this code reaches into both.
 */
#include "content/menus/Panels.h"
#include "content/menus/Switches.h"
#include "net/screens/LobbyMenu.h"
#include "online/gallery/GalleryLogic.h"
#include "session/GameLogic.h"
#include "ui/BrickvaleMenuLogic.h"
#include "ui/OptionsMenu.h"

using namespace Engine;
using namespace Brickvale::Kit;

namespace Brickvale {
namespace {

constexpr float kPlayersWidth = 460.0f;
constexpr float kHeadingHeight = 34.0f;

// The area comes by value, so cutting the heading off it leaves the caller's area alone. The label
// starts empty and goes back to the caller, which gives it to the LobbyMenu.
TextLabel& AddPlayerList(Node& panel, Area area) {
    AddLabel(panel, "PlayersHeading", area.TakeTop(kHeadingHeight, 4.0f), Translated("LOBBY_PLAYERS"), TextRole::Note,
             TextAlignment::Left);
    AddPlate(panel, "PlayersSlate", area, Surface::Slate);
    TextLabel& list = AddLabel(panel, "Players", area.Inset(24.0f, kGap), {}, TextRole::Body, TextAlignment::Left);
    list.style.verticalAlignment = VerticalAlignment::Top;
    list.style.weight = FontWeight::Bold;
    // Small enough for a full house.
    list.style.minSize = list.style.size / 2.0f;
    return list;
}

/// What a host tells friends so that they can join. The hub finds the value by its name, and fills it in.
void AddJoinDetail(Node& panel, std::string name, Area area, const Wording& caption, const Wording& value) {
    AddLabel(panel, "Caption", area.TakeTop(kHeadingHeight, 4.0f), caption, TextRole::Note, TextAlignment::Left);
    AddPlate(panel, "Well", area, Surface::Well);
    AddLabel(panel, std::move(name), area.Inset(kGap, 0.0f), value, TextRole::Strong);
}

void AddSettings(GameLogic& hub, LobbyMenu& lobby, Area area) {
    Node& panel = lobby.GetNode();
    // Room for a caption of 34, the gap of 4 below it and a well of kRowHeight. AddJoinDetail cuts
    // the first two off again, which leaves the well one row high.
    const std::vector<Area> details = area.TakeTop(kHeadingHeight + 4.0f + kRowHeight).Columns(2);
    AddJoinDetail(panel, "InviteCode", details[0], Translated("JOIN_CODE"), {});
    AddJoinDetail(panel, "ServerInfoString", details[1], Translated("JOIN_ADDRESS"), "Local Game");

    lobby.userNameLabel =
        AddOption(
            panel, "Name", area.TakeTop(), Translated("LOBBY_USERNAME"), [&] { lobby.ChangeUserName(); }, "UserName")
            .value;

    const Option serverName = AddOption(panel, "ServerName", area.TakeTop(), Translated("LOBBY_SERVERNAME"),
                                        [&] { lobby.ChangeServerName(); });
    lobby.serverNameButton = serverName.button;
    // This label goes to the options menu, not to the lobby, so hub.optionsMenu has to be set
    // before this runs.
    hub.optionsMenu->serverNameDisplay = serverName.value;

    const Option visibility = AddOption(
        panel, "Listing", area.TakeTop(), Translated("LOBBY_VISIBILITY"), [&] { lobby.ToggleServerVisibility(); },
        "Visibility");
    lobby.visButton = visibility.button;
    lobby.visibilityLabel = visibility.value;
    visibility.value.text = "Private";
}

} // namespace

void BuildLobbyPanel(GameLogic& hub) {
    MainMenuLogic& menu = *hub.menuLogic;
    Panel panel = AddPanel(menu, "LobbyMenu", Translated("MENU_LOBBY"), {1140.0f, 620.0f});
    auto& lobby = panel.node.AddComponent<LobbyMenu>();
    lobby.micMuteGO = AddMicrophoneSwitch(hub, panel.node, panel.header.TakeRight(kSwitchWidth));

    // Taken before the body is split into columns, so that the buttons run below both.
    Area footer = panel.body.TakeBottom();
    AddButton(panel.node, "Leave", footer.TakeLeft(kFooterButtonWidth), Translated("MENU_LEAVE"),
              [&lobby] { lobby.ExitLobby(); });
    AddButton(panel.node, "Options", footer.TakeLeft(kFooterButtonWidth), Translated("MENU_OPTIONS"),
              ShowPanel(menu, "OptionsMenu"));
    lobby.chooseWorldButton = AddDefaultButton(panel.node, "ChooseWorld", footer.TakeRight(300.0f),
                                               Translated("MENU_CHOOSEWORLD"), ShowPanel(menu, "WorldMenu"));
    OnClick(*lobby.chooseWorldButton, LobbyMenu::ChooseWorld);
    // Looked up once, while building, and kept by reference in the click handler. The search
    // includes inactive nodes, as the gallery need not be showing.
    GalleryLogic& gallery = *menu.GetNode().GetComponentInChildren<GalleryLogic>(Inactive::Include);
    // Fills what the buttons to its left and right have left of the footer, so it has to come
    // last.
    lobby.worldGalleryButton =
        AddButton(panel.node, "Gallery", footer, Translated("MENU_GALLERY"), [&gallery] { gallery.Open(); });

    lobby.playerList = AddPlayerList(panel.node, panel.body.TakeLeft(kPlayersWidth, 2.0f * kGap));
    AddSettings(hub, lobby, panel.body);
}

} // namespace Brickvale
