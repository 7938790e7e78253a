#pragma once

#include "engine/core/Component.h"
#include "engine/math/Shapes.h"
#include "engine/math/Vector.h"

namespace Engine {

/// Knows enough of what is opaque in the scene to tell that a box lies wholly behind it, so that a camera need not
/// draw what is in the box. Answers for one viewpoint at a time.
class Occluder : public Component {
public:
    /// Once for each draw list that a camera gathers, before it asks.
    virtual void LookFrom(Vector3 eye) = 0;
    /// Whether nothing in the box can be seen from the eye. It must never hide what can.
    virtual bool Hides(const Bounds& bounds) const = 0;
};

} // namespace Engine
