#pragma once

#include "engine/core/Node.h"

#include <string>
#include <string_view>
#include <vector>

namespace Brickvale {
class KVButtonLogic;
}

/// Works the menus of the current game as a player does, through injected input. Each function steps the frames that it
/// needs. Nodes are named as in the scene, and looked for among those that show on the current panel; one that is not
/// there throws.
namespace Testing::Menu {

/// Steps until the menu has finished opening or closing.
void Settle();

std::string PanelName();
bool Shows(std::string_view name);
Brickvale::KVButtonLogic& Button(std::string_view name);
bool IsAvailable(std::string_view button);
/// The text of a label, or of the label `label` below a node.
std::string TextOf(std::string_view name, std::string_view label = {});
/// The name of the trigger that is pointed at, or empty.
std::string Hovered();

/// In pixels.
Engine::Vector2 ScreenPosition(std::string_view name);
void PointAt(std::string_view name);
void Click(std::string_view button);
/// Clicks the left mouse button at a point of the screen, in pixels.
void ClickAt(Engine::Vector2 position);
void Tap(std::string_view button);
/// Presses and lets go of a control such as "<Gamepad>/dpad/down".
void Press(const std::string& control);
/// Replaces the text of the open keyboard from a physical one, and confirms it.
void Enter(std::string_view text);

/// Whether the hub's UI plane stands before the menu.
bool PlaneShows();
/// In pixels, for a node of the canvas on the UI plane.
Engine::Vector2 ScreenPositionOnPlane(std::string_view name);
void ClickOnPlane(std::string_view name);

/// The texts on the current panel that do not fit their labels.
std::vector<std::string> MisfitTexts();

} // namespace Testing::Menu
