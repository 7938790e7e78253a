#pragma once

#include "engine/core/Ref.h"
#include "engine/render/Occluder.h"

#include <array>
#include <vector>

namespace Brickvale {

class ChunkTerrain;

/// Hides what lies wholly below the skyline of the nearer land. Each chunk stands for a box of full blocks, as high as
/// its lowest column is full from the bottom (`Chunk3D::fullBelow`), so that caves and tunnels never let it hide what
/// they open onto. Round the eye the skyline is kept for each direction as the least slope that the boxes within a
/// distance hide, in rings of distance, and a box is hidden where it lies beyond a ring and below its skyline in every
/// direction across it.
class TerrainHorizon final : public Engine::Occluder {
public:
    Engine::Ref<ChunkTerrain> terrain;

    void LookFrom(Engine::Vector3 eye) override;
    bool Hides(const Engine::Bounds& bounds) const override;

private:
    static constexpr int kDirections = 2048;
    static constexpr float kRingWidth = 32;
    static constexpr int kRings = 24;
    using Skyline = std::array<float, kDirections>;

    /// By ring: the skyline of the boxes that end within `kRingWidth` times one more than its index.
    std::vector<Skyline> mRings = std::vector<Skyline>(kRings);
    Engine::Vector3 mEye;
    bool mLooking = false;
};

} // namespace Brickvale
