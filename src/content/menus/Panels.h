#pragma once

namespace Engine {
class Node;
}

namespace Brickvale {

class GameLogic;
class WorldGallery;

/// Each adds its panels to `hub.menuLogic`. `BuildMenus` calls them in this order.
void BuildMessageBox(GameLogic& hub);
void BuildKeyboardPanel(GameLogic& hub);
void BuildOptionsPanel(GameLogic& hub);
void BuildMainPanel(GameLogic& hub);
void BuildAccountPanels(GameLogic& hub);
void BuildGalleryPanel(GameLogic& hub);
void BuildLobbyPanel(GameLogic& hub);
void BuildJoinPanels(GameLogic& hub);
void BuildOverviewPanel(GameLogic& hub);
void BuildGamePanel(GameLogic& hub);
void BuildMaterialPanel(GameLogic& hub);
void BuildWorldPanels(GameLogic& hub);

/// The quick bar and the status, on the screen and on the VR belt.
void BuildHud(GameLogic& hub);
/// The hub's UI plane, with the list of languages that the options offer outside VR. After the options panel.
void BuildLanguagePlane(GameLogic& hub);

/// The scene adds it before the menus.
WorldGallery& GalleryClientOf(const GameLogic& hub);

void ShowOnlyInVR(Engine::Node& entry);
void HideInVR(Engine::Node& entry);

} // namespace Brickvale
