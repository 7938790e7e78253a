#pragma once

#include "engine/math/Vector.h"

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen. It shows `Began` for one frame and `Ended` or `Canceled` for one later frame.
struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    /// Pixels from the bottom left.
    Vector2 position;
};

} // namespace Engine
