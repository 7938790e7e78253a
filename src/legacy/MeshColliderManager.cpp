/*
 * Builds collision meshes for nodes a slice at a time, so that a large mesh is spread over several
 * updates. Setting a mesh cuts its triangles into slices of limited length and queues them under
 * their source node. Each update turns one slice into a child node with a collider. The source's
 * earlier colliders stay until its last new slice comes up, so it does not lose its collision
 * while it waits.
 */
#include "legacy/MeshColliderManager.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/MeshCollider.h"

#include <chrono>
#include <numeric>

namespace Brickvale {

using namespace Engine;

namespace {
/// Below this many sources with colliders the progress reads as just begun.
constexpr size_t kProgressSources = 30;
} // namespace

void MeshColliderManager::OnCreate() {
    Init();
}

void MeshColliderManager::OnUpdate() {
    InternalUpdate();
}

// Does its work once. `Cut` calls it too, so meshes can be set before `OnCreate` has run.
void MeshColliderManager::Init() {
    if (mInitialized) {
        return;
    }
    const auto length = static_cast<size_t>(subMeshIndexCount) * 3;
    mVertexBuffers.assign(kBufferCount, std::vector<Vector3>(length));
    mIndexBuffers.assign(kBufferCount, std::vector<uint32_t>(length));
    for (std::vector<uint32_t>& indices : mIndexBuffers) {
        // Slices hold one vertex per index, already looked up, so their index lists are simply 0,
        // 1, 2 and so on and can be filled once.
        std::iota(indices.begin(), indices.end(), 0U);
    }
    mInitialized = true;
}

// The vertex count is ignored, as the size of `verts` bounds the lookups. The index count is
// clamped to the span: 300 with only 240 indices uses 240, and a negative count uses none.
void MeshColliderManager::SetMeshFast(Node& source, std::span<const Vector3> verts, int,
                                      std::span<const uint32_t> indices, int indicesCount) {
    Cut(source, verts,
        indices.first(static_cast<size_t>(std::clamp<int>(indicesCount, 0, static_cast<int>(indices.size())))));
}

void MeshColliderManager::SetMesh(Node& source, std::span<const Vector3> verts, std::span<const uint32_t> triangles) {
    const auto started = std::chrono::steady_clock::now();
    Cut(source, verts, triangles);
    const auto ticks = std::chrono::duration<float, std::micro>(std::chrono::steady_clock::now() - started).count();
    Log::Info("SetMesh : {} - {}", triangles.size(), ticks);
}

void MeshColliderManager::Cut(Node& source, std::span<const Vector3> verts, std::span<const uint32_t> indices) {
    Init();
    if (const auto owned = mCollisionMeshes.find(&source); owned != mCollisionMeshes.end()) {
        // The owned list also holds colliders from earlier builds, so replacing an entry that
        // still waits here loses none of them.
        mToBeRemoved[&source] = owned->second;
    }
    // Slices still waiting from an earlier mesh of this source are out of date.
    mToBuild.erase(&source);

    std::vector<Pair> slices;
    // A multiple of three, so no triangle is split between slices. With a `subMeshIndexCount` of
    // 100, 750 indices become slices of 300, 300 and 150.
    const size_t sliceLength = static_cast<size_t>(subMeshIndexCount) * 3;
    for (size_t b = 0; b < indices.size();) {
        const size_t end = std::min(indices.size(), b + sliceLength);
        const size_t n = end - b;
        std::vector<Vector3>* vertices = nullptr;
        std::span<const uint32_t> order;
        if (noGarbage) {
            // Buffers are handed out in turn. A slice is only a view of its buffer, whose contents
            // last until its turn comes round again.
            vertices = &mVertexBuffers[static_cast<size_t>(mCurBufferIndex)];
            order = std::span(mIndexBuffers[static_cast<size_t>(mCurBufferIndex)]).first(n);
            mCurBufferIndex = (mCurBufferIndex + 1) % kBufferCount;
        } else {
            vertices = &mOwnVertices.emplace_back(n);
            order = std::span(mIndexBuffers.front()).first(n);
        }
        for (size_t i = 0; i < n; ++i) {
            const uint32_t index = indices[b + i];
            (*vertices)[i] = index < verts.size() ? verts[index] : Vector3();
        }
        slices.push_back({std::span(*vertices).first(n), order});
        b = end;
    }
    if (slices.empty()) {
        return;
    }
    // A new batch begins when nothing waits, so progress is measured against this batch alone.
    if (mToBuild.empty()) {
        maxMeshesToBuild = 0;
    }
    mToBuild[&source] = {&source, std::move(slices)};
    maxMeshesToBuild = std::max(maxMeshesToBuild, static_cast<int>(mToBuild.size()));
}

// Handles one slice of the first waiting source per call.
void MeshColliderManager::InternalUpdate() {
    if (mToBuild.empty()) {
        return;
    }
    const auto waiting = mToBuild.begin();
    Node* source = waiting->second.source.Get();
    const Pair slice = waiting->second.slices.front();
    waiting->second.slices.erase(waiting->second.slices.begin());
    // Serves only as a map key from here on. The node behind it may be gone, so it must not be
    // dereferenced.
    const Node* key = waiting->first;
    if (waiting->second.slices.empty()) {
        mToBuild.erase(waiting);
        // This was the source's last slice, so the old colliders can go. The final new one is
        // added further down in the same call.
        if (const auto old = mToBeRemoved.find(key); old != mToBeRemoved.end()) {
            RemoveMeshes(old->second.colliders);
            mToBeRemoved.erase(old);
        }
        if (mToBuild.empty()) {
            mOwnVertices.clear();
        }
    }
    // The source was destroyed while it waited. Its slice is dropped, and any others are used up
    // the same way by later calls.
    if (!source) {
        mCollisionMeshes.erase(key);
        return;
    }
    Node& collider = source->AddChild("SubMeshCollider");
    collider.SetLayer(source->Layer());
    collider.AddComponent<MeshCollider>().SetMesh({slice.v.begin(), slice.v.end()}, {slice.t.begin(), slice.t.end()});
    Owned& owned = mCollisionMeshes[key];
    owned.source = source;
    owned.colliders.emplace_back(&collider);
}

void MeshColliderManager::Flush() {
    // Each pass takes one slice off the queue, so the loop ends once all are used.
    while (Building()) {
        InternalUpdate();
    }
}

void MeshColliderManager::RemoveMeshes(const std::vector<Ref<Node>>& meshesToRemove) {
    for (const Ref<Node>& collider : meshesToRemove) {
        if (Node* node = collider.Get()) {
            node->DestroyNow();
        }
    }
}

// A collider can be listed in both maps. The null check in `RemoveMeshes` skips those that the
// first loop already destroyed.
void MeshColliderManager::Clear() {
    for (const auto& [source, owned] : mCollisionMeshes) {
        RemoveMeshes(owned.colliders);
    }
    mCollisionMeshes.clear();
    for (const auto& [source, owned] : mToBeRemoved) {
        RemoveMeshes(owned.colliders);
    }
    mToBeRemoved.clear();
}

// A percentage counted in sources, not slices: with a peak of 3 waiting and 1 left it is 2 * 100 /
// 3 = 66.
int MeshColliderManager::BuildProgress() const {
    if (mCollisionMeshes.size() < kProgressSources) {
        return 1;
    }
    if (maxMeshesToBuild == 0) {
        return 100;
    }
    return (maxMeshesToBuild - static_cast<int>(mToBuild.size())) * 100 / maxMeshesToBuild;
}

size_t MeshColliderManager::CollidersOf(const Node& source) const {
    const auto owned = mCollisionMeshes.find(&source);
    return owned != mCollisionMeshes.end() ? owned->second.colliders.size() : 0;
}

} // namespace Brickvale
