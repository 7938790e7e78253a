/*
 * Counts down, then plays the effect and sound and clears a ball of cells through the types of the
 * blocks in them. The offsets of the ball are worked out once, shared by every explosion and
 * shifted to the centre for each blast. `OnUpdate` starts the blast when the time is up, and
 * `DoExposion` can also be called directly with a centre of its own.
 */
#include "blocks/Explosion.h"

#include "blocks/BlockHost.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "foundation/containers/BinaryArray.h"
#include "world/chunk/ChunkCells.h"
#include "world/materials/BlockBase.h"
#include "world/materials/Materials.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Brickvale;
using namespace Engine;

namespace GameEvents {
namespace {

std::vector<Vector3> PreCalcSphereOffsets() {
    constexpr int kRadius = 4;
    KVCommon::Container::BinaryFloatArray<Vector3> byLength;
    for (int x = -kRadius; x <= kRadius; ++x) {
        for (int y = -kRadius; y <= kRadius; ++y) {
            for (int z = -kRadius; z <= kRadius; ++z) {
                const Vector3 offset = ToFloat(Vector3Int(x, y, z));
                // The comparison is strict: (3, 2, 1), about 3.74 long, is in, while (4, 0, 0) is
                // out. The length is also the key that orders the list.
                if (Length(offset) < kRadius) {
                    byLength.Add(Length(offset), offset);
                }
            }
        }
    }
    return byLength.ValueList();
}

} // namespace

std::span<const Vector3> Explosion::SphereOffsets() {
    static const std::vector<Vector3> offsets = PreCalcSphereOffsets();
    return offsets;
}

std::vector<Vector3> Explosion::CellsAround(Vector3 centre) {
    constexpr int kLowestRow = 2;
    std::vector<Vector3> cells;
    for (const Vector3& offset : SphereOffsets()) {
        const Vector3 cell = centre + offset;
        // With its centre at y = 3 a blast reaches down to row 2 and no further, although its
        // offsets go down to -3.
        if (cell.y >= kLowestRow && cell.y < ChunkCells::ydimS - 1) {
            cells.push_back(cell);
        }
    }
    return cells;
}

void Explosion::OnCreate() {
    if (!terrain) {
        terrain = GetScene().FindComponent<ChunkTerrain>();
    }
}

void Explosion::OnUpdate() {
    mSeconds += Time::Delta();
    if (mSeconds > lifeTime) {
        // Disabled before the blast, so that the countdown sets it off only once.
        SetEnabled(false);
        DoExposion(GetNode().Position());
    }
}

void Explosion::DoExposion(Vector3 centre) {
    // The effect and the sound stay at the node, even when `centre` lies elsewhere.
    const Vector3 position = GetNode().Position();
    if (mParticleSystem) {
        GetScene().Root().Instantiate(mParticleSystem, position).DestroyAfter(kEffectSeconds);
    }
    if (BlockHost* host = BlockHost::Instance(); host && !explosionSound.empty()) {
        host->PlaySoundAt(explosionSound, position);
    }
    GetNode().DestroyAfter(kEffectSeconds);

    // Last, because this node may belong to one of the cells and go with it.
    if (ChunkTerrain* t = terrain) {
        // From here on only locals are used, so the loop does not depend on this component
        // outliving the blocks.
        for (const Vector3& cell : CellsAround(centre)) {
            // Read anew for each cell, because an earlier removal may have changed it. Values
            // without a type are skipped.
            if (const BlockBase* type = t->materials->blockTypes.Find(t->GetBlock(cell))) {
                type->SetOrRemove(*t, cell, false);
            }
        }
    }
}

} // namespace GameEvents
