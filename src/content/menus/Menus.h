#pragma once

namespace Engine {
class Node;
}

namespace Brickvale {

class GameLogic;

/// Adds the floating menu with all its panels below the hub, as "Menu", and wires the hub to it.
/// The view rig and the environment must exist.
void BuildMenus(GameLogic& hub);

/// Adds "Notification", the panel of passing messages, below a follower on the eye camera. It starts transparent.
Engine::Node& BuildNotificationPanel(Engine::Node& eyeCamera);

} // namespace Brickvale
