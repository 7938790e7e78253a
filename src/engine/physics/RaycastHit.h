#pragma once

#include "engine/math/Vector.h"

namespace Engine {

class Collider;

/// Where a ray or a swept sphere met a surface.
struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    /// Along the ray, from its origin.
    float distance = 0.0f;
    /// The weights of the corners of the triangle that was hit, where the caster knows them.
    Vector3 barycentricCoordinate;
    /// Valid for the current frame. Null when the hit was not on a collider.
    Collider* collider = nullptr;
};

} // namespace Engine
