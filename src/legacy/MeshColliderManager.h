#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "engine/math/Vector.h"

#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace Engine {
class Node;
}

namespace Brickvale {

/// Gives the first-generation terrain its physics: it cuts a sub-mesh's collision triangles into slices of at most
/// `subMeshIndexCount` triangles and turns one slice a frame into a child collider of that sub-mesh. A sub-mesh keeps
/// its old colliders until the last slice of its new set is built. Main thread only.
class MeshColliderManager final : public Engine::Singleton<MeshColliderManager> {
public:
    /// A slice: de-indexed vertices, three to a triangle.
    struct Pair {
        std::span<const Engine::Vector3> v;
        std::span<const uint32_t> t;
    };

    static constexpr int kBufferCount = 1024;

    int subMeshIndexCount = 900;
    /// Cuts into preallocated buffers, which are handed out in turn.
    bool noGarbage = true;
    /// The most source objects that waited at once since nothing last waited.
    int maxMeshesToBuild = 0;

    void Init();
    /// Replaces the source's colliders by those of the first `indicesCount` indices.
    void SetMeshFast(Engine::Node& source, std::span<const Engine::Vector3> verts, int vertCount,
                     std::span<const uint32_t> indices, int indicesCount);
    void SetMesh(Engine::Node& source, std::span<const Engine::Vector3> verts, std::span<const uint32_t> triangles);
    /// Builds one slice.
    void InternalUpdate();
    void Flush();
    /// Destroys every collider made or waiting to be removed. Waiting slices stay.
    void Clear();
    static void RemoveMeshes(const std::vector<Engine::Ref<Engine::Node>>& meshesToRemove);
    bool Building() const { return !mToBuild.empty(); }
    int BuildProgress() const;
    /// The colliders made for a source since the last `Clear`, destroyed ones included.
    size_t CollidersOf(const Engine::Node& source) const;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    struct Waiting {
        Engine::Ref<Engine::Node> source;
        std::vector<Pair> slices;
    };
    struct Owned {
        Engine::Ref<Engine::Node> source;
        std::vector<Engine::Ref<Engine::Node>> colliders;
    };

    void Cut(Engine::Node& source, std::span<const Engine::Vector3> verts, std::span<const uint32_t> indices);

    std::map<const Engine::Node*, Owned> mCollisionMeshes;
    std::map<const Engine::Node*, Waiting> mToBuild;
    std::map<const Engine::Node*, Owned> mToBeRemoved;
    std::vector<std::vector<Engine::Vector3>> mVertexBuffers;
    std::vector<std::vector<uint32_t>> mIndexBuffers;
    /// Slices cut without the buffers.
    std::vector<std::vector<Engine::Vector3>> mOwnVertices;
    int mCurBufferIndex = 0;
    bool mInitialized = false;
};

} // namespace Brickvale
