#pragma once

#include "engine/formats/Image.h"

#include <map>
#include <string>

namespace Brickvale::MenuArt {

/// A flag for each language, by its code.
std::map<std::string, Engine::Image> PaintFlags();

/// A little landscape, for a world that has no picture of its own.
Engine::Image PaintDefaultThumbnail();

/// For ratings. Both are white, to be tinted, with a dark outline.
Engine::Image PaintStar();
Engine::Image PaintCross();

} // namespace Brickvale::MenuArt
