#include "content/menus/Panels.h"
#include "content/menus/kit/Flow.h"
#include "content/menus/kit/Kit.h"
#include "session/GameLogic.h"
#include "ui/BrickvaleMenuLogic.h"
#include "ui/OptionsMenu.h"

using namespace Engine;
using namespace Brickvale::Kit;

namespace Brickvale {

void BuildLobbyPanel(GameLogic& hub) {
    MainMenuLogic& menu = *hub.menuLogic;
    Panel panel = AddPanel(menu, "LobbyMenu", Translated("MENU_LOBBY"), {1140.0f, 620.0f});

    Area footer = panel.body.TakeBottom();
    AddButton(panel.node, "Leave", footer.TakeLeft(kFooterButtonWidth), Translated("MENU_LEAVE"),
              [&hub] { hub.GotoMain(true); });
    AddButton(panel.node, "Options", footer.TakeLeft(kFooterButtonWidth), Translated("MENU_OPTIONS"),
              ShowPanel(menu, "OptionsMenu"));
    AddDefaultButton(panel.node, "ChooseWorld", footer.TakeRight(300.0f), Translated("MENU_CHOOSEWORLD"),
                     ShowPanel(menu, "WorldMenu"));

    Flow& entries = AddFlow(panel.node, "Entries", panel.body, 1);
    hub.optionsMenu->serverNameDisplay =
        AddOption(entries.GetNode(), "ServerName", entries.Cell(), Translated("LOBBY_SERVERNAME"), {}).value;
}

} // namespace Brickvale
