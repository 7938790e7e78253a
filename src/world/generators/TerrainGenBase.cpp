/*
 * Gives terrain generators their common groundwork: binding a terrain, emptying and flooding a
 * chunk, pasting blueprints and tracing cave lines. `BeginChunk` has to come before the columns
 * are filled, since it clears the cells. The random state it seeds lives in the chunk, so chunks
 * generated at the same time do not disturb each other's numbers. Two free functions translate
 * between generator indices and scene node names.
 */
#include "world/generators/TerrainGenBase.h"

#include "engine/formats/MemoryStream.h"
#include "foundation/LegacyTerrainFormat.h"
#include "foundation/containers/BinaryArray.h"
#include "foundation/noise/Perlin.h"
#include "world/chunk/Chunk3D.h"
#include "world/generators/GeneratedBlocks.h"
#include "world/terrain/ChunkTerrain.h"

namespace TerrainGenerators {

using namespace Brickvale;
using namespace Engine;

// An override has to call this or set `terrain` itself, or the base `IsInitialized` stays false.
void TerrainGenBase::Init(ChunkTerrain& owner) {
    terrain = owner;
}

bool TerrainGenBase::IsInitialized() const {
    return terrain.Get() != nullptr;
}

void TerrainGenBase::CalculateMaps() {
    debugTex1 = nullptr;
    debugTex2 = nullptr;
}

void TerrainGenBase::GenerateSurfaceFeatures(Chunk3D& chunk) {
    chunk.hasFeatures = true;
}

void TerrainGenBase::PasteBlueprint(Chunk3D& chunk, Vector3 basePos, const Blueprint& blueprint, Quaternion rotation) {
    const Vector3 origin = basePos + rotation * blueprint.offset;
    for (const Blueprint::Cell& cell : blueprint.data) {
        // Rotating leaves fractions such as 0.9999999, which truncation would put in cell 0
        // instead of cell 1.
        chunk.PlaceFeature(RoundToInt(origin + rotation * cell.position), cell.value);
    }
}

std::span<const Vector3> TerrainGenBase::SphereOffsets() {
    // Built once, on the first call; threads that arrive meanwhile wait for it. It holds the whole
    // cube of 21 * 21 * 21 = 9261 offsets, corners included, so only spheres up to radius 10 are
    // complete.
    static const std::vector<Vector3> offsets = [] {
        KVCommon::Container::BinaryFloatArray<Vector3> sorted;
        for (int x = -MAXSPHERERANGE; x <= MAXSPHERERANGE; ++x) {
            for (int y = -MAXSPHERERANGE; y <= MAXSPHERERANGE; ++y) {
                for (int z = -MAXSPHERERANGE; z <= MAXSPHERERANGE; ++z) {
                    const Vector3 offset = ToFloat(Vector3Int(x, y, z));
                    sorted.Add(Length(offset), offset);
                }
            }
        }
        return sorted.ValueList();
    }();
    return offsets;
}

std::vector<Vector3> TerrainGenBase::GetPerlinWorm(Vector3 start, int length, int32_t seed, float noiseFactor) {
    constexpr float kTurnPerStep = 0.66f;
    const KVCommon::Perlin yawNoise(seed);
    // The sum is unsigned because the largest seed would overflow as a signed number.
    const KVCommon::Perlin pitchNoise(static_cast<int32_t>(static_cast<uint32_t>(seed) + 1));
    const auto turnAt = [&](Vector3 point) {
        const Vector3 p = point * noiseFactor;
        return Vector2(yawNoise.Noise3(p.x, p.y, p.z), pitchNoise.Noise3(p.x, p.y, p.z)) * kNoise3Scale * kPi;
    };

    std::vector<Vector3> points{start};
    Vector2 heading = turnAt(start);
    for (int step = 0; step < length; ++step) {
        heading += turnAt(points.back()) * kTurnPerStep;
        // The level part of a step has length 1 and the vertical part lies in -1..1, so a step
        // measures 1 to about 1.41. A `length` of 0 returns `start` alone.
        points.push_back(points.back() + Vector3(std::sin(heading.x), std::sin(heading.y), std::cos(heading.x)));
    }
    return points;
}

void TerrainGenBase::BeginChunk(Chunk3D& chunk) {
    constexpr uint32_t kSeedStride = 65'536;
    constexpr uint32_t kSeedOffset = 2'147'450'880;
    // Modulo 2^32 this equals (x + 32768) + 65536 * (z + 32768), so positions in -32768..32767 on
    // both axes get distinct seeds. Position (0, 0) gives 2147516416.
    const uint32_t seed =
        static_cast<uint32_t>(chunk.mChunkX) + kSeedStride * static_cast<uint32_t>(chunk.mChunkZ) - kSeedOffset;
    chunk.chunkRand = KVCommon::KVRandom(seed);
    chunk.chunkRand.SetSeedLegacy(seed);
    chunk.ClearCells();
}

void TerrainGenBase::FloodColumn(Chunk3D& chunk, int x, int z, int topRow, int waterRow, float temperature) {
    if (topRow < waterRow) {
        // With `topRow` 5 and `waterRow` 8, water fills rows 6 and 7 and the surface takes row 8.
        // With `topRow` 7 this range is empty and only the surface is set.
        chunk.FillColumn(x, z, topRow + 1, waterRow - 1, GeneratedBlocks::kWater);
        chunk.FillColumn(x, z, waterRow, waterRow,
                         temperature < arcticTreshhold ? GeneratedBlocks::kIce : GeneratedBlocks::kWaterSurface);
    }
}

Quaternion TerrainGenBase::QuarterTurns(int count) {
    return Quaternion::FromEuler(0, 90.0f * static_cast<float>(count), 0);
}

std::vector<Blueprint> TerrainGenBase::LoadBlueprints(std::span<const Bytes> records) {
    std::vector<Blueprint> blueprints(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        MemoryStream stream(records[i]);
        blueprints[i].Load(stream);
    }
    return blueprints;
}

std::string_view GeneratorNodeName(int generatorIndex) {
    using enum Brickvale::TerrainGenerationType;
    switch (static_cast<Brickvale::TerrainGenerationType>(generatorIndex)) {
    case TG_Basic:
    case TG_Extended:
        return "LegacyGenerator";
    case TG_FlatLand:
        return "FlatTerrainGenerator";
    default:
        return "BiomeGenerator";
    }
}

int GeneratorIndexOfNode(std::string_view nodeName) {
    using enum Brickvale::TerrainGenerationType;
    // `TG_Basic` shares its node name with `TG_Extended`, so a basic index comes back as the
    // extended one. Unknown names end at `TG_Biome`.
    for (const Brickvale::TerrainGenerationType type : {TG_Extended, TG_FlatLand}) {
        if (GeneratorNodeName(static_cast<int>(type)) == nodeName) {
            return static_cast<int>(type);
        }
    }
    return static_cast<int>(TG_Biome);
}

} // namespace TerrainGenerators
