/*
 * Moves finished geometry from a chunk's buffer into sub-meshes, which all chunks borrow from one
 * shared pool. A full rebuild first fits the number of sub-meshes to the closed segments, then
 * uploads each segment and queues its collision mesh. A relight keeps the sub-meshes and replaces
 * only their light channel. Hiding a chunk gives its sub-meshes back, so showing it again takes a
 * full rebuild.
 */
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "legacy/BlockTerrain.h"
#include "legacy/Chunk.h"
#include "legacy/ChunkMeshEngine.h"
#include "legacy/GeometryBuffer.h"
#include "legacy/MeshColliderManager.h"
#include "world/materials/Materials.h"

#include <deque>

namespace Brickvale {

using namespace Engine;

namespace {

/// The free sub-meshes of all chunks, made as they are first needed up to `Chunk::kMaxSubMeshes`. Main thread only.
struct SubMeshPool {
    // Parent of the sub-meshes that are not in use. The other two fields are valid only as long as
    // this node exists.
    Ref<Node> root;
    std::deque<Ref<ChunkMeshEngine>> free;
    // Counts sub-meshes made under the current root. It does not drop when one is returned or
    // destroyed.
    int created = 0;
};

SubMeshPool& MeshPool() {
    static SubMeshPool pool;
    return pool;
}

Node& PoolRoot(BlockTerrain& terrain) {
    SubMeshPool& pool = MeshPool();
    if (!pool.root) {
        // Without its root the old free list and count mean nothing. Clearing them together lets
        // the new root be filled from zero up to the limit again.
        pool = {};
        pool.root = terrain.GetNode().AddChild("SubMeshPool");
    }
    return *pool.root;
}

// Gives the sub-mesh that has been free longest, or makes one. Null when the limit is reached and
// none is free, which callers must handle.
ChunkMeshEngine* TakeSubMesh(BlockTerrain& terrain) {
    SubMeshPool& pool = MeshPool();
    Node& root = PoolRoot(terrain);
    while (!pool.free.empty()) {
        ChunkMeshEngine* subMesh = pool.free.front().Get();
        pool.free.pop_front();
        // A free sub-mesh may have been destroyed meanwhile. Its entry is dropped and the next one
        // tried.
        if (subMesh) {
            return subMesh;
        }
    }
    if (pool.created >= Chunk::kMaxSubMeshes) {
        return nullptr;
    }
    Node& node = root.AddChild(fmt::format("SubMesh_{}", pool.created++));
    auto& subMesh = node.AddComponent<ChunkMeshEngine>();
    subMesh.Init();
    return &subMesh;
}

// Rendering and collision are switched off before the sub-mesh is parked. If the pool's root is
// gone, it is not listed as free and stays under its present parent.
void ReturnSubMesh(ChunkMeshEngine& subMesh) {
    subMesh.SetRenderComponent(false);
    subMesh.SetColliderComponent(false);
    if (Node* root = MeshPool().root.Get()) {
        subMesh.GetNode().SetParent(*root, Keep::LocalPose);
        MeshPool().free.emplace_back(&subMesh);
    }
}

} // namespace

int Chunk::PooledMeshes() {
    // Entries whose sub-mesh was destroyed are counted too, until `TakeSubMesh` drops them.
    return static_cast<int>(MeshPool().free.size());
}

// Grows or shrinks the list at its end, so the sub-meshes that stay keep their segment numbers.
// When the pool runs dry the list stays shorter than `count`.
void Chunk::FitSubMeshes(size_t count) {
    while (subMeshes.size() < count) {
        ChunkMeshEngine* subMesh = TakeSubMesh(*terrain);
        if (!subMesh) {
            break;
        }
        subMesh->GetNode().SetParent(*subMeshRoot, Keep::LocalPose);
        // The new parent was set with the local pose kept, so an offset from earlier use has to be
        // cleared here.
        subMesh->GetNode().SetLocalPosition({});
        subMesh->SetRenderComponent(true);
        subMesh->SetColliderComponent(true);
        subMeshes.emplace_back(subMesh);
    }
    while (subMeshes.size() > count) {
        if (ChunkMeshEngine* surplus = subMeshes.back().Get()) {
            ReturnSubMesh(*surplus);
        }
        subMeshes.pop_back();
    }
}

// Adds to the chunk's vertex and triangle counts on a full upload, so the caller zeroes them
// before the first segment. The chunk must still hold its geometry buffer.
void Chunk::UploadSegment(ChunkMeshEngine& subMesh, size_t segment, bool relightOnly) {
    GeometryBuffer& buffer = *currentGeomBuffer;
    const GeometryBuffer::Segment& data = buffer.segments[segment];
    // The vertex count recorded when the segment was closed. It bounds every vertex span below.
    const auto n = static_cast<size_t>(buffer.vertexMarker[segment]);
    subMesh.GetNode().SetActive(true);
    Mesh& mesh = *subMesh.visualMesh;
    if (!relightOnly) {
        chunkVertexCount += static_cast<int>(n);
        mesh.Clear();
        mesh.SetPositions(std::span(data.Vertices).first(n));
        mesh.SetNormals(std::span(data.Normals).first(n));
        mesh.SetUVs(0, std::span(data.UVs).first(n));
        std::vector<std::shared_ptr<Material>> used;
        const std::vector<int> submeshes = buffer.GetSubMeshIndeces(static_cast<int>(segment));
        mesh.SetSubMeshCount(submeshes.size());
        // Sub-mesh `k` and entry `k` of the materials list must belong together. If the segment
        // uses materials 1 and 3 with 6 and 12 indices, they become sub-meshes 0 and 1 and add 2
        // and 4 triangles.
        for (size_t k = 0; k < submeshes.size(); ++k) {
            const auto material = static_cast<size_t>(submeshes[k]);
            const auto count = static_cast<size_t>(buffer.indexMarker[segment][material]);
            mesh.SetIndices(std::span(data.Indeces[material]).first(count), k);
            chunkTriangleCount += static_cast<int>(count / 3);
            // An unknown material still takes a null entry. Skipping it would shift all later
            // materials onto the wrong sub-mesh.
            used.push_back(material < materials->blockMaterials.size() ? materials->blockMaterials[material] : nullptr);
        }
        subMesh.meshRenderer->materials = std::move(used);
        subMesh.SetRenderComponent(true);
    }
    // Light is stored per vertex, so it fits only a mesh with the same vertex count. If the counts
    // differ, the channel is left as it is.
    if (data.UVs2.size() >= n && mesh.VertexCount() == n) {
        mesh.SetUVs(3, std::span(data.UVs2).first(n));
    }
    subMesh.meshRenderer->mesh = subMesh.visualMesh;
}

// The number of closed segments decides how many sub-meshes the chunk needs. A relight leaves the
// list and the counts alone.
void Chunk::FinishRebuild(bool relightOnly) {
    GeometryBuffer& buffer = *currentGeomBuffer;
    const size_t segments = buffer.vertexMarker.size();
    if (!relightOnly) {
        FitSubMeshes(segments);
        chunkTriangleCount = 0;
        chunkVertexCount = 0;
    }
    // The pool may have supplied fewer sub-meshes than there are segments. The surplus segments
    // are then not shown and get no collider.
    const size_t uploaded = std::min(segments, subMeshes.size());
    for (size_t i = 0; i < uploaded; ++i) {
        if (ChunkMeshEngine* subMesh = subMeshes[i].Get()) {
            UploadSegment(*subMesh, i, relightOnly);
        }
    }
    MeshColliderManager* colliders = MeshColliderManager::Instance();
    if (terrain->enableChunkCollider && !relightOnly && colliders) {
        for (size_t i = 0; i < uploaded; ++i) {
            ChunkMeshEngine* subMesh = subMeshes[i].Get();
            if (!subMesh) {
                Log::Error("NULLL!!!!!!{}_{}", GetNode().name, i);
                continue;
            }
            const GeometryBuffer::Segment& data = buffer.segments[i];
            // The collider manager copies the positions out of the buffer during this call and
            // builds the colliders later, so the buffer can be reused afterwards.
            colliders->SetMeshFast(subMesh->GetNode(), data.VerticesCollision, buffer.collisionVertexMarker[i],
                                   data.IndecesCollision, buffer.collisionIndexMarker[i]);
        }
    }
    chunkState = ChunkState::WaitingForRecolor;
    lastLightTime = static_cast<float>(Time::RealNow());
    chunkState = ChunkState::Lighted;
    // Relights count as well as full rebuilds.
    ++rebuildCount;
}

// The first sub-mesh stands for the whole chunk. A chunk without sub-meshes counts as not
// rendered.
bool Chunk::RenderComponent() const {
    const ChunkMeshEngine* first = subMeshes.empty() ? nullptr : subMeshes.front().Get();
    return first && first->RenderComponent();
}

// Only switching off does anything here. It returns the sub-meshes, which ends their collision as
// well, whereas `SetColliderComponent` keeps them in the chunk.
void Chunk::SetRenderComponent(bool render) {
    if (render) {
        return;
    }
    for (const Ref<ChunkMeshEngine>& subMesh : subMeshes) {
        if (subMesh) {
            ReturnSubMesh(*subMesh);
        }
    }
    subMeshes.clear();
    chunkVertexCount = 0;
    chunkTriangleCount = 0;
}

bool Chunk::ColliderComponent() const {
    const ChunkMeshEngine* first = subMeshes.empty() ? nullptr : subMeshes.front().Get();
    return first && first->ColliderComponent();
}

void Chunk::SetColliderComponent(bool collide) {
    for (const Ref<ChunkMeshEngine>& subMesh : subMeshes) {
        if (subMesh) {
            subMesh->SetColliderComponent(collide);
        }
    }
}

} // namespace Brickvale
