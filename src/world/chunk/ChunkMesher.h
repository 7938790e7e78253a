#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "world/materials/TriangleData.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace Brickvale {

class BlockBase;
class ChunkCells;
class MBO;

/// Turns the cells of a chunk, with its border filled, into geometry and vertex light at one level of detail. At level
/// L one cell stands for a cube of 2^L cells a side. It keeps its memory from one chunk to the next. One thread at a
/// time.
class ChunkMesher {
public:
    static constexpr int kMaxLevel = 4;

    /// Finds the faces to be drawn. `cells` must stay as they are until `Build` and `Light` have run.
    void Prepare(const ChunkCells& cells, int level);

    /// Replaces the buffer's content by the geometry.
    void Build(MBO& buffer) const;

    /// Replaces the buffer's light stream, in the vertex order of `Build`.
    void Light(MBO& buffer, float unLitFactor) const;

private:
    using Offsets = std::span<const Engine::Vector3Int>;

    /// A bordered grid of cells, laid out like a chunk's.
    struct Grid {
        const uint32_t* cells = nullptr;
        const uint16_t* light = nullptr;
        /// Without the border.
        int width = 0;
        int height = 0;
        int xStride = 0;
        int zStride = 0;
        /// Through the six faces.
        std::array<int, 6> steps{};

        int Index(int x, int y, int z) const { return y + xStride * x + zStride * z; }
    };

    struct VisibleCell {
        const BlockBase* type;
        int index;
        /// A bit for each face slot that is drawn.
        uint32_t slots;
        Engine::Vector3 corner;
    };

    void Downsample();
    void FindVisibleCells(int x, int z);
    uint32_t FindVisibleFaces(const BlockBase& type, int index) const;
    void LightByFaces(const VisibleCell& cell, MBO& buffer, float unLitFactor) const;
    void LightBySamples(const VisibleCell& cell, MBO& buffer) const;
    /// Sets the direction in the light of each vertex of a slot, from the brightness in `mBrightness`.
    void SetLightDirections(const TriangleData& geometry, std::span<Engine::Vector4> light) const;
    /// The mean colour of the cells at these offsets, with their openness to the sun in alpha.
    Engine::Color Sample(int index, Offsets offsets) const;
    void LightSpecial(const VisibleCell& cell, MBO& buffer, Engine::Color& color) const;
    const Engine::Color& InkOf(const VisibleCell& cell) const;

    const ChunkCells* mChunk = nullptr;
    int mLevel = 0;
    Grid mGrid;
    std::vector<uint32_t> mCoarseCells;
    std::vector<uint16_t> mCoarseLight;
    std::vector<VisibleCell> mVisible;
    /// The block light of each vertex of the slot being lit, at its front; it only grows.
    mutable std::vector<float> mBrightness;
    mutable PackedVertexLight mPackedScratch;
};

} // namespace Brickvale
