#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector.h"
#include "session/SortedIntersectionHelper.h"

#include <cstdint>
#include <vector>

namespace Brickvale {
class BlockBase;
class ChunkTerrain;
} // namespace Brickvale

namespace KVCommon {
class Gizmos;
}

namespace KVZorozOrodur {

/// Collides a sphere with the blocks themselves, with their compiled triangles rather than with the chunks' colliders,
/// and turns the nearest contacts into one push out of them. It allocates nothing unless the radius changes. Main
/// thread only.
class BlockSphereCollider {
public:
    /// Bits of what `Set` answers.
    static constexpr int32_t kSide = 1;
    static constexpr int32_t kAbove = 2;
    static constexpr int32_t kBelow = 4;

    SortedIntersectionHelper sortedIntersections;
    Engine::Ref<Brickvale::ChunkTerrain> terrain;
    /// Of the last `Set`.
    Engine::Vector3 origin;
    float radius = 0.0f;
    /// How many of the nearest contacts push; at most the capacity of `sortedIntersections`.
    int32_t pushBackSteps = 5;
    Engine::Vector3 repulseVec;
    /// The corners of the cells that the last `Set` looked at, for the developer's view.
    std::vector<Engine::Vector3> testPoints;
    /// The radius for which the cell table was made.
    float oldRadius;
    std::vector<Engine::Vector3> terrainBlockPositions;
    int32_t terrainBlockPositionsLength = 0;

    explicit BlockSphereCollider(Brickvale::ChunkTerrain& terrain);

    /// Returns where the sphere touches blocks: `kSide`, `kAbove` or `kBelow` its centre, or 0 for nowhere. The push
    /// that frees it is then `RepulseVec`.
    int32_t Set(Engine::Vector3 center, float sphereRadius);
    Engine::Vector3 RepulseVec() const { return repulseVec; }
    const SortedIntersectionHelper& SortedIntersections() const { return sortedIntersections; }

    /// Points on an edge count as inside.
    static bool PointLiesInTriangle(Engine::Vector3 p, Engine::Vector3 a, Engine::Vector3 b, Engine::Vector3 c);
    static bool SameSide(Engine::Vector3 p1, Engine::Vector3 p2, Engine::Vector3 a, Engine::Vector3 b);

    /// The sphere before and after the push, the push, the contacts that pushed with their normals, the cells looked
    /// at.
    void DrawGizmos(KVCommon::Gizmos& gizmos) const;

private:
    void CollectCells(Engine::Vector3 center, float sphereRadius);
    /// Whether the sphere touches any triangle of the type at the cell's corner.
    bool TestBlock(const Brickvale::BlockBase& type, Engine::Vector3 corner);
    bool TestSlot(const Brickvale::BlockBase& type, int slot, Engine::Vector3 corner);
    bool AddContact(Engine::Vector3 point, Engine::Vector3 normal, Engine::Vector3 center, Engine::Vector3 corner);
    int32_t PushOut();
};

} // namespace KVZorozOrodur
