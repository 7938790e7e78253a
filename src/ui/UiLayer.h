#pragma once

namespace Brickvale {

/// The layer "UI". Outside VR an overlay camera draws it, so that the world never cuts into the menu.
inline constexpr int kUiLayer = 5;
/// Flat canvases, which only their own cameras draw, into the textures of the planes that show them.
inline constexpr int kCanvasLayer = 6;
/// The scrolling content of a canvas, drawn by a camera of its own into the window that shows it.
inline constexpr int kCanvasContentLayer = 7;

} // namespace Brickvale
