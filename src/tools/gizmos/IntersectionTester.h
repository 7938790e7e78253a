#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"
#include "foundation/geometry/Shapes.h"

#include <memory>

namespace KVCommon {
class Gizmos;
}

/// Components that show whether two shapes of the geometry library meet. Positions and directions are in the
/// component's own space. Main thread only.
namespace Geometry {

class IntersectionTester : public Engine::Component {
public:
    /// The tester to test against; none means no intersection.
    Engine::Ref<IntersectionTester> other;
    /// The result of this tester's own test, once a frame.
    bool intersected = false;

    /// In world space, made anew at each call.
    virtual std::unique_ptr<Shape> GetShape() const = 0;

    /// Red when `intersected`, else white.
    void DrawGizmos(KVCommon::Gizmos& gizmos) const;

protected:
    void OnUpdate() override;
};

class AABBTester final : public IntersectionTester {
public:
    Engine::Vector3 min;
    Engine::Vector3 max = Engine::Vector3::One();

    std::unique_ptr<Shape> GetShape() const override;
};

class RayTester final : public IntersectionTester {
public:
    Engine::Vector3 point;
    Engine::Vector3 dir = Engine::Vector3::Forward();

    std::unique_ptr<Shape> GetShape() const override;
};

class TriangleTester final : public IntersectionTester {
public:
    Engine::Vector3 a = Engine::Vector3::Up();
    Engine::Vector3 b = -Engine::Vector3::Right();
    Engine::Vector3 c = Engine::Vector3::Right();

    std::unique_ptr<Shape> GetShape() const override;
};

} // namespace Geometry
