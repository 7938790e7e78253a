#pragma once

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

/// Thin lines in world space for developers, shown by the cameras that draw to the window. Each lasts for this frame,
/// or for `seconds`. Main thread only; nothing is kept when nothing can draw.
namespace Engine::DebugDraw {

void Line(const Vector3& from, const Vector3& to, const Color& color, float seconds = 0);
void Box(const Bounds& box, const Color& color, float seconds = 0);
void Sphere(const Vector3& centre, float radius, const Color& color, float seconds = 0);

} // namespace Engine::DebugDraw
