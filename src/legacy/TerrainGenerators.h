#pragma once

#include "foundation/noise/Perlin.h"
#include "legacy/ColumnTerrainGen.h"

#include <cstdint>
#include <vector>

namespace TerrainGenerators {

/// A tree that waits until a chunk's columns are filled. x, y, z are stored cell coordinates.
class DeferredCreation {
public:
    int x;
    int y;
    int z;
    uint32_t material;
    int additional1;
    int additional2;
    int additional3;

    DeferredCreation(int x, int y, int z, uint32_t material, int additional1, int additional2, int additional3)
        : x(x), y(y), z(z), material(material), additional1(additional1), additional2(additional2),
          additional3(additional3) {}
};

/// Perlin heights, with flowers, grass and trees.
class BasicTerrain : public ColumnTerrainGen {
public:
    KVCommon::Perlin perlinFunc1;
    KVCommon::Perlin perlinFunc2;
    float mBaseHeight;

    BasicTerrain(int32_t seed, float baseHeight);
    void GenerateChunk(Brickvale::Chunk& ch, int threadIndex) override;

private:
    void FillHeights(Brickvale::Chunk& ch) const;
    /// Plants, trees and the layers below the surface of a column; `c` is its random draw.
    static void DecorateColumn(Brickvale::Chunk& ch, int x, int z, int c, std::vector<DeferredCreation>& trees);
};

/// Simplex heights with temperature zones, a sea and two kinds of tree.
class ExtendedTerrain : public ColumnTerrainGen {
public:
    KVCommon::Perlin perlinFunc1;
    KVCommon::Perlin perlinFunc2;
    float mBaseHeight;

    ExtendedTerrain(int32_t seed, float baseHeight);
    void GenerateChunk(Brickvale::Chunk& ch, int threadIndex) override;

private:
    void FillHeights(Brickvale::Chunk& ch, int b2, int bh);
    /// Water, plants, trees and the layers below the surface of a column; `g` is its random draw.
    static void DecorateColumn(Brickvale::Chunk& ch, int x, int z, int g, int seaLevel,
                               std::vector<DeferredCreation>& trees);
};

/// Soil wherever a 3D simplex density is high enough.
class ContinentalTerrain : public ColumnTerrainGen {
public:
    float mBaseHeight;

    ContinentalTerrain(int32_t seed, float baseHeight);
    void GenerateChunk(Brickvale::Chunk& ch, int threadIndex) override;
};

/// Flat layers of three block types, the first on top.
class FlatLand : public ColumnTerrainGen {
public:
    float mBaseHeight;
    std::vector<uint32_t> mDefaultMaterial;
    static inline std::vector<DeferredCreation> mDeferredObjects;

    /// `defaultMaterial` holds at least three block ids.
    FlatLand(int32_t seed, float baseHeight, std::vector<uint32_t> defaultMaterial);
    void GenerateChunk(Brickvale::Chunk& ch, int threadIndex) override;
};

} // namespace TerrainGenerators
