#pragma once

#include "engine/core/Node.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"

namespace Testing {

/// Builds obstacles as the worst of terrain meshes: every box keeps all its faces, and is a collider of its own.
class BlockCourse {
public:
    BlockCourse(Engine::Node& parent, Engine::Vector3 origin) : mRoot(parent.AddChild("Course")) {
        mRoot.SetPosition(origin);
    }
    ~BlockCourse() { mRoot.DestroyNow(); }

    void Box(Engine::Vector3 min, Engine::Vector3 max) {
        mRoot.AddChild("Box").AddComponent<Engine::BoxCollider>(max - min, (min + max) * 0.5f);
    }

    /// Unit cubes that fill the space between the corners.
    void Fill(Engine::Vector3 min, Engine::Vector3 max) {
        for (float x = min.x; x < max.x; ++x) {
            for (float y = min.y; y < max.y; ++y) {
                for (float z = min.z; z < max.z; ++z) {
                    Box({x, y, z}, {x + 1, y + 1, z + 1});
                }
            }
        }
    }

    /// A ramp, four units wide about x = 0, that rises along z.
    void Ramp(Engine::Vector3 from, Engine::Vector3 to) {
        const Engine::Vector3 side(2, 0, 0);
        auto& mesh = mRoot.AddChild("Ramp").AddComponent<Engine::MeshCollider>();
        mesh.SetMesh({from - side, to - side, to + side, from + side}, {0, 1, 2, 0, 2, 3});
    }

private:
    Engine::Node& mRoot;
};

} // namespace Testing
