#pragma once

#include "engine/core/Bytes.h"
#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "storage/ProjectContributor.h"
#include "world/generators/Blueprint.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace Engine {
class Texture;
}

namespace Brickvale {
class Chunk3D;
class ChunkTerrain;
} // namespace Brickvale

namespace TerrainGenerators {

/// Fills the chunks that the store does not hold. Unedited land is never saved, so what a generator makes of a seed
/// must never change. Main thread only, but for `GenerateChunk`.
class TerrainGenBase : public Engine::Component, public Brickvale::ProjectContributor {
public:
    /// Columns colder than the first are arctic, those hotter than the second are desert.
    static constexpr float arcticTreshhold = -0.3f;
    static constexpr float desertTreshhold = 0.45f;
    static constexpr int MAXSPHERERANGE = 10;

    Engine::Ref<Brickvale::ChunkTerrain> terrain;
    int baseHeight = 8;
    float baseTemperature = 20;
    uint32_t baseMaterialID = 3;
    /// What lies under the surface.
    uint32_t deepDownMaterial = 3;

    /// Painted by `CalculateMaps`.
    std::shared_ptr<Engine::Texture> debugTex1;
    std::shared_ptr<Engine::Texture> debugTex2;

    /// Prepares the generator for the terrain's seed.
    virtual void Init(Brickvale::ChunkTerrain& owner);
    virtual bool IsInitialized() const;

    /// Paints overview maps for whoever tunes the generator.
    virtual void CalculateMaps();

    /// Overwrites all the chunk's cells and heights. Runs on pool threads, for several chunks at once.
    virtual void GenerateChunk(Brickvale::Chunk3D& chunk) const = 0;

    /// Adds plants and trees once the chunk's neighbours have their cells. Must set `hasFeatures`. Like
    /// `GenerateChunk`, it also runs on pool threads, but there only for a chunk without neighbours.
    virtual void GenerateSurfaceFeatures(Brickvale::Chunk3D& chunk);

    /// Writes a structure into the chunk and its neighbours. `basePos` is local to the chunk.
    virtual void PasteBlueprint(Brickvale::Chunk3D& chunk, Engine::Vector3 basePos,
                                const Brickvale::Blueprint& blueprint, Engine::Quaternion rotation);

    /// A generator may record its parameters in a world's project information. None reads them back.
    virtual void Load(const TemplatesDatabase::ValuesDictionary&) {}
    void Save(TemplatesDatabase::ValuesDictionary&) const override {}

    /// Every whole offset up to `MAXSPHERERANGE` on each axis, shortest first.
    static std::span<const Engine::Vector3> SphereOffsets();

    /// A winding line of `length` steps for a cave, beginning with `start`.
    static std::vector<Engine::Vector3> GetPerlinWorm(Engine::Vector3 start, int length, int32_t seed,
                                                      float noiseFactor);

protected:
    /// Stretches `Perlin::Noise3` to about -1..1.
    static constexpr float kNoise3Scale = 1.1494253f;

    /// Empties the chunk, and seeds both streams of its random generator from its position alone.
    static void BeginChunk(Brickvale::Chunk3D& chunk);

    /// Floods the air between a column's top cell and `waterRow`, which takes ice in the arctic.
    static void FloodColumn(Brickvale::Chunk3D& chunk, int x, int z, int topRow, int waterRow, float temperature);

    /// About the vertical axis.
    static Engine::Quaternion QuarterTurns(int count);

    static std::vector<Brickvale::Blueprint> LoadBlueprints(std::span<const Engine::Bytes> records);
};

/// The name of the scene's generator node that makes worlds of a project's generator index, and back. Indices that
/// no generator of this edition makes get the biome generator.
std::string_view GeneratorNodeName(int generatorIndex);
int GeneratorIndexOfNode(std::string_view nodeName);

} // namespace TerrainGenerators
