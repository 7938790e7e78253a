/*
 * Fills chunks with one of four kinds of terrain: two decorated height maps, a solid cut from 3D
 * noise, and flat layers. The two height maps work in passes over one chunk. `FillHeights` writes
 * a single surface cell and a temperature per column, `DecorateColumn` finds that cell again and
 * adds what lies above and below it, and the trees it collected are grown last. Their random draws
 * come from `ch.chunkRand`, reseeded from the chunk's coordinates, so adding, removing or
 * reordering a draw changes everything drawn after it. Stored x and z start at 1, which is why
 * world and local positions subtract 1.
 */
#include "legacy/TerrainGenerators.h"

#include "engine/math/Scalar.h"
#include "legacy/BlockTerrain.h"
#include "legacy/Chunk.h"
#include "world/generators/SimplexNoise.h"
#include "world/generators/TerrainGenBase.h"
#include "world/materials/Materials.h"

#include <array>
#include <cmath>

namespace TerrainGenerators {

using Brickvale::Chunk;
using Engine::TruncateToInt;
using Engine::Vector3;

namespace {

constexpr int H = Chunk::sChunkHeight;
constexpr float F = 0.0390625f;
constexpr int kRandomDraws = 324;

float S2(float a, float b) {
    return SimplexNoise::GetNoise(static_cast<double>(a), static_cast<double>(b));
}

float S3(float a, float b, float c) {
    return SimplexNoise::GetNoise(static_cast<double>(a), static_cast<double>(b), static_cast<double>(c));
}

int Index(int x, int y, int z) {
    return Chunk::get1DIndex(x, y, z);
}

float WorldX(const Chunk& ch, int x) {
    return static_cast<float>(Chunk::sChunkDim * ch.mChunkX + x - 1);
}

float WorldZ(const Chunk& ch, int z) {
    return static_cast<float>(Chunk::sChunkDim * ch.mChunkZ + z - 1);
}

// Keeps a surface within 1 to H - 2, so that the cell below it and the plant cell above it both
// exist.
int ClampHeight(int h) {
    return h < 2 ? 1 : (h > H - 2 ? H - 2 : h);
}

/// The first cell from the top that is not empty, or -1.
int Surface(const Chunk& ch, int x, int z) {
    for (int y = H; y >= 0; --y) {
        if (ch.mBlockData[Index(x, y, z)] != 0) {
            return y;
        }
    }
    return -1;
}

// Adds one entry for each prefab of the cell's type, all with the same position and type. The
// position is local to the chunk, without the offset of 1 that stored x and z carry.
void QueueObjects(Chunk& ch, int x, int y, int z) {
    const Brickvale::BlockBase& type = Chunk::materials->TypeOf(ch.mBlockData[Index(x, y, z)]);
    for (size_t i = 0; i < type.chunkLocalPrefabs.size(); ++i) {
        ch.deferredChunkGameObjects.push_back(
            {Vector3(static_cast<float>(x - 1), static_cast<float>(y), static_cast<float>(z - 1)), &type});
    }
}

/// Layers below a surface: one cell of `under`, then stone to the bottom.
void FillBelow(Chunk& ch, int x, int s, int z, uint32_t under) {
    if (s - 1 >= 0) {
        ch.mBlockData[Index(x, s - 1, z)] = under;
    }
    for (int y = s - 2; y >= 0; --y) {
        ch.mBlockData[Index(x, y, z)] = 4;
    }
}

// These draws double as block values: `DecorateColumn` can write the draw itself into the cell.
bool IsFlowerDraw(int c) {
    return c == 518 || c == 555 || c == 556 || c == 557;
}

/// Leaves of a crown of `radius` rows below and above the row over `top`, drawn at random, densest at its centre.
void GrowCrown(Chunk& ch, const DeferredCreation& tree, int top, int radius, uint32_t leaf) {
    for (int f = -radius; f <= radius; ++f) {
        for (int j = -2; j <= 2; ++j) {
            for (int k = -2; k <= 2; ++k) {
                // The column below the centre is left to the trunk. It also takes no draw, so
                // removing this test would shift the random sequence.
                if (f < 0 && j == 0 && k == 0) {
                    continue;
                }
                const double r = ch.chunkRand.NextDouble();
                const double size = (std::abs(f) + 1) * (std::abs(j) + 1) * (std::abs(k) + 1);
                // A leaf grows when r * size is below 4.5. With r below 1, cells of size 4 or less
                // are sure to get one, while a corner two cells out on all three axes has size 27
                // and needs r below about 0.167.
                if (27 - r * size > 22.5) {
                    ch.terrain->SetBlockInstantly(Vector3(WorldX(ch, tree.x) + static_cast<float>(k),
                                                          static_cast<float>(top + 1 + f),
                                                          WorldZ(ch, tree.z) + static_cast<float>(j)),
                                                  leaf);
                }
            }
        }
    }
}

} // namespace

// Puts x in the low and z in the high 16 bits, so chunks from -32768 to 32767 on both axes get
// different seeds. Chunk (0, 0) gives 2147516416, which wraps to -2147450880; the unsigned
// arithmetic keeps that from being a signed overflow. The terrain's own seed has no part in it.
int32_t ColumnTerrainGen::ChunkSeed(const Chunk& ch) {
    return static_cast<int32_t>(static_cast<uint32_t>(32768 + ch.mChunkX) +
                                65536U * static_cast<uint32_t>(32768 + ch.mChunkZ));
}

// Only values below 0.45 cool with height. Noise 0 at height 40 gives 0.3 - 0.4 = -0.1, while
// noise 0.5 gives 0.5 at any height.
float ColumnTerrainGen::Temperature(float noise, int height) {
    const float t = noise * 0.4f + 0.3f;
    return t < 0.45f ? t + static_cast<float>(height) * -0.01f : t;
}

BasicTerrain::BasicTerrain(int32_t seed, float baseHeight)
    : perlinFunc1(seed), perlinFunc2(seed + 2), mBaseHeight(baseHeight) {}

void BasicTerrain::GenerateChunk(Chunk& ch, int) {
    ch.chunkRand = KVCommon::KVRandom(ChunkSeed(ch));
    FillHeights(ch);
    std::vector<DeferredCreation> trees;
    for (int z = 1; z <= Chunk::sChunkDim; ++z) {
        for (int x = 1; x <= Chunk::sChunkDim; ++x) {
            DecorateColumn(ch, x, z, ch.chunkRand.Next(0, 1024), trees);
        }
    }
    // Trees wait until all columns are decorated, because `Surface` would take a leaf hanging over
    // an unfinished column for its ground. The trunk starts in the surface cell itself and
    // replaces it.
    for (const DeferredCreation& tree : trees) {
        const int d = ch.chunkRand.Next(tree.additional1, tree.additional2);
        for (int y = tree.y; y < tree.y + d && y < Chunk::ydim; ++y) {
            ch.mBlockData[Index(tree.x, y, tree.z)] = tree.material;
        }
        if (tree.material == 17) {
            GrowCrown(ch, tree, tree.y + d, 2, 18);
        }
    }
    ch.IsDirty = false;
}

void BasicTerrain::FillHeights(Chunk& ch) const {
    for (int z = 1; z <= Chunk::sChunkDim; ++z) {
        for (int x = 1; x <= Chunk::sChunkDim; ++x) {
            const float wx = WorldX(ch, x);
            const float wz = WorldZ(ch, z);
            const float t = S2(wx / 256, wz / 256);
            const double p1 = std::abs(perlinFunc1.Noise2(wx * F, wz * F));
            // Squaring the broad noise keeps most ground low and leaves few peaks; the second
            // noise adds finer detail at four times the frequency and can be negative.
            const int a = TruncateToInt(p1 * p1 * H);
            const int b = TruncateToInt(perlinFunc2.Noise2(4 * wx * F, 4 * wz * F) * 9);
            int h = a + b;
            if (h <= 1) {
                // Flattens low ground to a fifth of its depth: -9 becomes -1 + 1 = 0, and 1
                // becomes 1. The base height is added afterwards, so it doesn't affect which
                // columns are flattened.
                h = TruncateToInt(h * 0.2) + 1;
            }
            h = ClampHeight(h + TruncateToInt(mBaseHeight));
            ch.mBlockData[Index(x, h, z)] = h > 23 ? 79 : 2;
            ch.mChunkTemperature[static_cast<size_t>(Chunk::xdim * x + z)] = Temperature(t, h);
        }
    }
}

void BasicTerrain::DecorateColumn(Chunk& ch, int x, int z, int c, std::vector<DeferredCreation>& trees) {
    const int s = Surface(ch, x, z);
    if (s < 0) {
        return;
    }
    uint32_t& above = ch.mBlockData[Index(x, s + 1, z)];
    if (c >= 507 && c <= 511) {
        above = 1567;
    } else if (c >= 513 && c <= 542) {
        above = 543;
    }
    // Has to follow the range tests above, since 518 also lies within 513 to 542 and must end up
    // as itself. Trees are confined to 3 to 12 because a crown reaches two cells sideways, which
    // keeps it within stored cells 1 to 14.
    if (IsFlowerDraw(c)) {
        above = static_cast<uint32_t>(c);
    } else if (x >= 3 && x <= 12 && z >= 3 && z <= 12 && c >= 1 && c <= 4) {
        trees.emplace_back(x, s, z, 17, 4, 6, 18);
    }
    QueueObjects(ch, x, s + 1, z);
    FillBelow(ch, x, s, z, 3);
}

ExtendedTerrain::ExtendedTerrain(int32_t seed, float baseHeight)
    : perlinFunc1(seed), perlinFunc2(seed + 2), mBaseHeight(baseHeight) {}

void ExtendedTerrain::GenerateChunk(Chunk& ch, int) {
    // The base height counts double here: 10 gives b2 = 20, bh = 10 and a sea level of 19. An
    // infinite base gives a sea level of -1, below the lowest cell, and so no water.
    const int b2 = std::isinf(mBaseHeight) ? 0 : 2 * TruncateToInt(mBaseHeight);
    const int bh = b2 / 2;
    const int seaLevel = b2 - 1;
    ch.chunkRand = KVCommon::KVRandom(ChunkSeed(ch));
    FillHeights(ch, b2, bh);
    std::array<int, kRandomDraws> r{};
    // All draws are made before any column is decorated, so the tree draws start at a fixed point
    // of the sequence. With rows of 16 cells, the index below runs from 1 to 256.
    for (int& draw : r) {
        draw = ch.chunkRand.Next(0, 1024);
    }
    std::vector<DeferredCreation> trees;
    for (int z = 1; z <= Chunk::sChunkDim; ++z) {
        for (int x = 1; x <= Chunk::sChunkDim; ++x) {
            DecorateColumn(ch, x, z, r[static_cast<size_t>(16 * (z - 1) + x)], seaLevel, trees);
        }
    }
    for (const DeferredCreation& tree : trees) {
        int d = ch.chunkRand.Next(4, 7);
        // Kinds 0 and 1 have radius 2, kind 2 has radius 1 and kind 3 has radius 0, a crown of a
        // single row.
        const int radius = tree.additional1 < 2 ? 2 : (tree.additional1 == 2 ? 1 : 0);
        // The crown's top row is tree.y + d + radius + 1. Shortening d puts that row at ydim - 1,
        // the last one that fits.
        if (d + tree.y + radius + 2 >= Chunk::ydim) {
            d = Chunk::ydim - tree.y - radius - 2;
        }
        // The trunk ends in the crown's lowest row. With tree.y = 20, d = 5 and radius 2, it
        // reaches 24 and the crown spans 24 to 28.
        for (int y = tree.y; y <= tree.y + d - radius + 1 && y < Chunk::ydim; ++y) {
            ch.mBlockData[Index(tree.x, y, tree.z)] = tree.material;
        }
        if (tree.additional3 != -1) {
            GrowCrown(ch, tree, tree.y + d, radius, static_cast<uint32_t>(tree.additional3));
        }
    }
    ch.IsDirty = false;
}

void ExtendedTerrain::FillHeights(Chunk& ch, int b2, int bh) {
    for (int z = 1; z <= Chunk::sChunkDim; ++z) {
        for (int x = 1; x <= Chunk::sChunkDim; ++x) {
            const float wx = WorldX(ch, x);
            const float wz = WorldZ(ch, z);
            const float t = S2(wx / 256, wz / 256);
            const double s = std::abs(S2(wx * F, wz * F));
            const int a = TruncateToInt(s * s * 0.175 * H);
            const int b = TruncateToInt((S2(0.3f * wx * F, 0.3f * wz * F) + 0.95) * 18);
            const int u = a + b;
            // Splits the land into sea bed and shore. With bh = 10 and b2 = 20, u = 7 gives 17,
            // under a sea level of 19; u = 12 is raised to 20, and u = 25 stays. Beds below b2 - 1
            // get value 3 whatever their temperature.
            const int h = ClampHeight(u < bh ? bh + u : std::max(u, b2));
            const float temperature = Temperature(t, h);
            ch.mChunkTemperature[static_cast<size_t>(Chunk::xdim * x + z)] = temperature;
            uint32_t cell = temperature > 0.45f ? 12 : (temperature > -0.3f ? 2 : 1026);
            if (h < b2 - 1) {
                cell = 3;
            }
            ch.mBlockData[Index(x, h, z)] = cell;
        }
    }
}

void ExtendedTerrain::DecorateColumn(Chunk& ch, int x, int z, int g, int seaLevel,
                                     std::vector<DeferredCreation>& trees) {
    const float t = ch.mChunkTemperature[static_cast<size_t>(Chunk::xdim * x + z)];
    // Must be read before the water is written, or the water's top would count as the surface.
    const int s = Surface(ch, x, z);
    for (int y = H; y > s; --y) {
        if (y <= seaLevel) {
            ch.mBlockData[Index(x, y, z)] = y == seaLevel ? (t <= -0.3f ? 80 : 1033) : 9;
        }
    }
    if (s < 0) {
        return;
    }
    if (s >= seaLevel) {
        uint32_t& above = ch.mBlockData[Index(x, s + 1, z)];
        const bool inGrassRange = g >= 513 && g <= 542;
        // Outside this temperature band no flower keeps its own value: each flower draw becomes
        // 544, including 518, which the line before may have set to 543.
        if (t > -0.3f && t < 0.45f) {
            above = g >= 507 && g <= 511 ? 1567 : (inGrassRange ? 543 : above);
            above = IsFlowerDraw(g) ? static_cast<uint32_t>(g) : above;
        } else {
            above = inGrassRange ? (t < -0.3f ? 543 : 544) : above;
            above = IsFlowerDraw(g) ? 544 : above;
        }
        QueueObjects(ch, x, s + 1, z);
        if (x >= 3 && x <= 12 && z >= 3 && z <= 12 && g >= 1 && g <= 6) {
            const uint32_t trunk = g < 5 ? 17 : 186;
            const int leaf = (g % 256) % 3 == 2 ? 185 : 18;
            // Adds back the 0.01 per cell that `Temperature` took off, so the crown depends on the
            // climate and not on the altitude. At s = 30 and t = -0.05 this is 0.25, which gives
            // kind 2; warmer ground gets smaller crowns.
            const float thickness = static_cast<float>(s) * 0.01f + t;
            const int kind = thickness > 0.3f ? 3 : (thickness > 0.2f ? 2 : 1);
            if (t > 0.45f) {
                trees.emplace_back(x, s, z, 81, 0, 0, -1);
            } else {
                trees.emplace_back(x, s, z, trunk, kind, 0, leaf);
            }
        }
    }
    FillBelow(ch, x, s, z, t > 0.45f ? 12 : 3);
}

ContinentalTerrain::ContinentalTerrain(int32_t, float baseHeight) : mBaseHeight(baseHeight) {}

void ContinentalTerrain::GenerateChunk(Chunk& ch, int) {
    for (int z = 1; z <= Chunk::sChunkDim; ++z) {
        for (int x = 1; x <= Chunk::sChunkDim; ++x) {
            const float wx = WorldX(ch, x);
            const float wz = WorldZ(ch, z);
            const float n = S2(0.1f * wx * F, 0.1f * wz * F);
            for (int y = 1; y < H; ++y) {
                // p rises from 0 to 1 with height and is subtracted from the density, so cells get
                // rarer upwards. Where n is 0.4 and the product of the two noises is 0.1, cells
                // fill while p is below 0.25. Rows 0 and H are not touched.
                const float p = static_cast<float>(y) / H;
                if (0.5f * n + S3(wx * F, wz * F, p) * S3(0.1f * wx * F, 0.1f * wz * F, 2 * p) - p > 0.05f) {
                    ch.mBlockData[Index(x, y, z)] = 3;
                }
            }
        }
    }
    for (int i = 0; i < kRandomDraws; ++i) {
        ch.chunkRand.Next(0, 1024);
    }
    ch.IsDirty = false;
}

FlatLand::FlatLand(int32_t, float baseHeight, std::vector<uint32_t> defaultMaterial)
    : mBaseHeight(baseHeight), mDefaultMaterial(std::move(defaultMaterial)) {
    BV_ASSERT(mDefaultMaterial.size() >= 3);
    // The list is static, so constructing one `FlatLand` empties it for all of them.
    mDeferredObjects.clear();
}

void FlatLand::GenerateChunk(Chunk& ch, int) {
    const int b = TruncateToInt(mBaseHeight);
    const auto length = static_cast<int>(mDefaultMaterial.size());
    std::array<uint32_t, 3> values{};
    for (size_t i = 0; i < values.size(); ++i) {
        const Brickvale::BlockBase& type = Chunk::materials->TypeOf(mDefaultMaterial[i]);
        // The colour index goes into the top byte, above the 24 bits of the block value.
        values[i] = type.mValue + (static_cast<uint32_t>(type.defaultColorIndex) << 24);
    }
    // Rows outside the chunk are dropped, so a base height near or beyond either end cuts layers
    // off instead of writing out of range.
    const auto put = [&](int x, int y, int z, uint32_t value) {
        if (y >= 0 && y < Chunk::ydim) {
            ch.mBlockData[Index(x, y, z)] = value;
        }
    };
    for (int z = 1; z <= Chunk::sChunkDim; ++z) {
        for (int x = 1; x <= Chunk::sChunkDim; ++x) {
            ch.mChunkTemperature[static_cast<size_t>(Chunk::xdim * x + z)] =
                Temperature(S2(WorldX(ch, x) / 256, WorldZ(ch, z) / 256), b);
            put(x, b, z, values[0]);
            put(x, b - 1, z, values[1]);
            put(x, b - 2, z, values[2]);
            // With three materials and b = 10, rows 10, 9 and 8 take one each and this loop fills
            // 7 down to 0 with the third.
            for (int y = 0; y <= b - length; ++y) {
                put(x, y, z, values[2]);
            }
        }
    }
    ch.IsDirty = false;
}

} // namespace TerrainGenerators
