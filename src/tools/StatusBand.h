#pragma once

#include <span>
#include <string>

namespace Brickvale {

/// Draws the lines over a dark band along the bottom of the screen, one above the other, so that they can be read
/// over any scene. Call it only from a `GuiComponent`'s `OnGui`.
void DrawStatusBand(std::span<const std::string> lines);

} // namespace Brickvale
