#pragma once

#include "engine/physics/Surface.h"

#include <functional>
#include <memory>
#include <vector>

namespace Engine {

class RigidBody;

/// The rigid-body simulation behind `Physics`. It keeps no copy of the scenery, and asks for what is near each body.
class Dynamics {
public:
    using SceneryQuery = std::function<void(const Bounds& region, std::vector<Surface>& surfaces)>;

    explicit Dynamics(SceneryQuery scenery);
    ~Dynamics();

    void Add(RigidBody& body);
    void Remove(RigidBody& body);
    void Step(float seconds);

private:
    struct World;
    class Body;

    std::unique_ptr<World> mWorld;
    std::vector<std::unique_ptr<Body>> mBodies;
};

} // namespace Engine
