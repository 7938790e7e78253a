#pragma once

#include "engine/formats/Image.h"

#include <functional>

namespace Controls {

/// An Ogg file of the pictures that `frameAt` gives. They share one size, whose sides are multiples of 16.
Engine::Bytes EncodeTheora(int frameCount, int framesPerSecond, const std::function<Engine::Image(int)>& frameAt);

} // namespace Controls
