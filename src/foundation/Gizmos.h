#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace KVCommon {

/// Where shapes, grids and paths draw their outlines for a developer's view. Positions are in world space.
class Gizmos {
public:
    virtual ~Gizmos() = default;

    virtual void Line(Engine::Vector3 from, Engine::Vector3 to, Engine::Color color) = 0;

    /// The twelve edges of an axis-aligned box.
    void WireCube(Engine::Vector3 min, Engine::Vector3 max, Engine::Color color);
    /// Three great circles.
    void WireSphere(Engine::Vector3 center, float radius, Engine::Color color);
    void WireTriangle(Engine::Vector3 a, Engine::Vector3 b, Engine::Vector3 c, Engine::Color color);
};

} // namespace KVCommon
