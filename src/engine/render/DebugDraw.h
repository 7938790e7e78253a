#pragma once

#include "engine/math/Color.h"
#include "engine/math/Shapes.h"
#include "engine/math/Vector.h"

/// Thin lines in world space for developers, shown by the cameras that draw to the window. Each lasts for this frame,
/// or for `seconds`. Main thread only; nothing is kept when nothing can draw.
namespace Engine::DebugDraw {

void Line(Vector3 from, Vector3 to, Color color, float seconds = 0);
void Box(const Bounds& box, Color color, float seconds = 0);
void Sphere(Vector3 centre, float radius, Color color, float seconds = 0);

} // namespace Engine::DebugDraw
