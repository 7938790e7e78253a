#include "content/biomes/TreeShape.h"

#include "foundation/noise/KVRandom.h"

namespace Brickvale {

using namespace Engine;

namespace {

/// How far a leaf may lie beyond the radius of its layer, or be missing within it.
constexpr double kFraying = 0.25;

void AddLayer(Blueprint& tree, Vector3Int center, float radius, uint32_t leaves, KVCommon::KVRandom& random) {
    const int reach = CeilToInt(radius);
    for (int z = -reach; z <= reach; ++z) {
        for (int x = -reach; x <= reach; ++x) {
            const double rim = radius + kFraying * (2 * random.NextDouble() - 1);
            if (Length(ToFloat(Vector2Int(x, z))) <= rim) {
                tree.data.push_back({ToFloat(center + Vector3Int(x, 0, z)), leaves});
            }
        }
    }
}

} // namespace

Blueprint TreeShape::Grow() const {
    Blueprint tree;
    KVCommon::KVRandom random(trunkHeight);
    for (const Crown& crown : crowns) {
        Vector3Int center = crown.base;
        for (const float radius : crown.radii) {
            AddLayer(tree, center, radius, leaves, random);
            ++center.y;
        }
    }
    // The wood comes last, and replaces the leaves in its way.
    for (int y = 0; y < trunkHeight; ++y) {
        tree.data.push_back({ToFloat(Vector3Int(0, y, 0)), trunk});
    }
    for (const Vector3Int& branch : branches) {
        tree.data.push_back({ToFloat(branch), trunk});
    }
    return tree;
}

} // namespace Brickvale
