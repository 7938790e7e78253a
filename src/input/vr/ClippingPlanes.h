#pragma once

#include "engine/core/Node.h"
#include "engine/math/Shapes.h"

#include <array>

namespace Brickvale {

/// Tells the shaders where the table-top board ends, after each frame's updates.
class ClippingPlanes final : public Engine::Component {
public:
    /// Each lies on an edge of the board, with its up direction pointing outwards.
    std::array<Engine::Ref<Engine::Node>, 4> clipPlanes;
    float clipRadius = 40;
    /// Holds the node at the height that it had at creation.
    bool staySameHeight = false;

    /// A point on a plane counts as inside.
    bool PointInsideClipping(Engine::Vector3 position) const;

protected:
    void OnCreate() override { mStartHeight = GetNode().Position().y; }
    void OnLateUpdate() override;

private:
    std::array<Engine::Plane, 4> mPlanes;
    float mStartHeight = 0;
};

} // namespace Brickvale
