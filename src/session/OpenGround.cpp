#include "session/OpenGround.h"

#include "world/materials/BlockBase.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Engine;

namespace Brickvale {

namespace {

/// In blocks.
constexpr int kSearchRadius = 32;
/// How far the open ground reaches to each side: a glade, or failing that a gap between trees.
constexpr std::array kClearances{3, 1};

Vector3 Moved(Vector3 position, int x, int z) {
    return position + ToFloat(Vector3Int(x, 0, z));
}

/// Whether the highest thing in a column, flowers and grass aside, is neither water nor a tree.
bool IsBare(const ChunkTerrain& terrain, Vector3 column) {
    if (!terrain.GetChunkByPos(column)) {
        return false;
    }
    for (int y = terrain.GetXZHeight(column); y >= 0; --y) {
        const BlockBase& block = terrain.GetBlockBase({column.x, static_cast<float>(y), column.z});
        if (block.category == BlockBase::Category::Fluid) {
            return false;
        }
        if (block.IsCollider) {
            return block.category != BlockBase::Category::Vegetation;
        }
    }
    return false;
}

bool IsOpen(const ChunkTerrain& terrain, Vector3 centre, int clearance) {
    for (int z = -clearance; z <= clearance; ++z) {
        for (int x = -clearance; x <= clearance; ++x) {
            if (!IsBare(terrain, Moved(centre, x, z))) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

Vector3 NearestOpenGround(const ChunkTerrain& terrain, Vector3 wish) {
    for (const int clearance : kClearances) {
        for (int ring = 0; ring <= kSearchRadius; ++ring) {
            for (int z = -ring; z <= ring; ++z) {
                const int stride = std::abs(z) == ring ? 1 : 2 * ring;
                for (int x = -ring; x <= ring; x += stride) {
                    if (IsOpen(terrain, Moved(wish, x, z), clearance)) {
                        return Moved(wish, x, z);
                    }
                }
            }
        }
    }
    return wish;
}

} // namespace Brickvale
