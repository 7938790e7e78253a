#pragma once

namespace Brickvale {

/// The layer "UI". Outside VR an overlay camera draws it, so that the world never cuts into the menu.
inline constexpr int kUiLayer = 5;

} // namespace Brickvale
