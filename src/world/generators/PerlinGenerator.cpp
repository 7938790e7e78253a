/*
 * Turns a 3D density into ground. Each column is walked from the top down, cells above the density
 * threshold become blocks, and the row of the highest block goes into both height maps before the
 * chunk is marked as loaded.
 */
#include "world/generators/PerlinGenerator.h"

#include "engine/core/Log.h"
#include "world/chunk/Chunk3D.h"
#include "world/generators/GeneratedBlocks.h"
#include "world/materials/BlockValue.h"

#include <algorithm>

namespace TerrainGenerators {

using namespace Brickvale;
using namespace Engine;
using namespace GeneratedBlocks;

void PerlinGenerator::Init(ChunkTerrain& owner) {
    Log::Info("init in PerlinGenerator");
    InitWithoutMap(owner);
}

void PerlinGenerator::GenerateChunk(Chunk3D& chunk) const {
    BeginChunk(chunk);
    for (int z = 0; z < Chunk3D::zdimS; ++z) {
        for (int x = 0; x < Chunk3D::xdimS; ++x) {
            chunk.heightMap[Chunk3D::ColumnIndex(x, z)] = CarveColumn(chunk, x, z);
        }
    }
    chunk.solidHeightMap = chunk.heightMap;
    chunk.chunkState = Chunk3D::ChunkState::BlockDataLoaded;
}

float PerlinGenerator::Density(Vector2 position, int y) const {
    const auto height = static_cast<float>(y);
    // Twice as fine upwards, which lays the rock in ledges.
    const auto octave = [&](float frequency) {
        return Noise().Noise3(frequency * position.x, 2 * frequency * (scaleFactor * height), frequency * position.y);
    };
    const float base = nFac[1] * 1.25f;
    // Without noise the density falls from 1 at the bottom to 0.1 at `HeightRange()`, crossing the
    // default threshold of 0.5 at five ninths of the range.
    return 1 - 0.9f / HeightRange() * height +
           kNoise3Scale * (octave(base) + 0.75f * octave(4 * base) + 0.35f * octave(16 * base));
}

/// Each run of dense cells gets grass above it, soil at its top, and rock down to one cell past its end.
int PerlinGenerator::CarveColumn(Chunk3D& chunk, int x, int z) const {
    const Vector2 position = NoisePosition(chunk, x, z);
    uint32_t* cells = &chunk.mBlockData[Chunk3D::LocalIndex(x, 0, z)];
    int top = 1;
    // Going down matters, because a dense cell has already made the one below it rock, and only a
    // cell that is still air starts a new run. If just 10 and 9 are dense, 11 becomes grass, 10
    // soil, 9 and 8 rock. The loop stops at 1 because it writes to `y - 1`.
    for (int y = Chunk3D::ydimS - 1; y >= 1; --y) {
        if (Density(position, y) <= threshholdDensity) {
            continue;
        }
        if (cells[y] == BlockValue::kAir) {
            cells[y] = kSoil;
            const bool hasRoomAbove = y + 1 < Chunk3D::ydimS && cells[y + 1] == BlockValue::kAir;
            if (hasRoomAbove) {
                cells[y + 1] = kGrass;
            }
            top = std::max(top, hasRoomAbove ? y + 1 : y);
        }
        cells[y - 1] = kRock;
    }
    return top;
}

} // namespace TerrainGenerators
