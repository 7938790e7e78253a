#pragma once

#include "engine/math/Vector.h"

#include <span>
#include <vector>

namespace Brickvale {

/// The chunk offsets round the target for every radius, nearest first.
class StreamingArea {
public:
    static constexpr int kMaxRadius = 31;

    explicit StreamingArea(bool rectangular);

    /// The offsets nearer than `radius`, and never fewer than the centre itself.
    std::span<const Engine::Vector2Int> Offsets(int radius) const;

private:
    std::vector<Engine::Vector2Int> mOffsets;
    std::vector<float> mDistances;
};

} // namespace Brickvale
