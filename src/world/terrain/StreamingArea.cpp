/*
 * Sorts all chunk offsets once by distance, so that the area for a radius is simply a prefix of
 * the list.
 */
#include "world/terrain/StreamingArea.h"

#include "foundation/containers/BinaryArray.h"

#include <algorithm>

namespace Brickvale {

using namespace Engine;

StreamingArea::StreamingArea(bool rectangular) {
    // Within one ring of a square, the true distance decides the order.
    constexpr float kRingOrderWeight = 0.01f;
    constexpr int kExtent = kMaxRadius + 1;

    KVCommon::Container::BinaryFloatArray<Vector2Int> sorted;
    for (int dx = -kExtent; dx <= kExtent; ++dx) {
        for (int dz = -kExtent; dz <= kExtent; ++dz) {
            const float distance = Length(ToFloat(Vector2Int(dx, dz)));
            const auto ring = static_cast<float>(std::max(std::abs(dx), std::abs(dz)));
            // The ring dominates: (1, 1) gets about 1.014 and (2, 0) gets 2.02. The added part
            // stays below 0.46, so rings never mix.
            sorted.Add(rectangular ? ring + kRingOrderWeight * distance : distance, {dx, dz});
        }
    }
    mOffsets = sorted.ValueList();
    mDistances = sorted.KeyList();
}

std::span<const Vector2Int> StreamingArea::Offsets(int radius) const {
    // Radius 0 counts as 1, which leaves the centre alone.
    const auto end = std::ranges::lower_bound(mDistances, static_cast<float>(std::max(radius, 1)));
    return std::span(mOffsets).first(end - mDistances.begin());
}

} // namespace Brickvale
