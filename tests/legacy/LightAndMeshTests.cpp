/*
 * Checks sunlight, lamp light, terrain generation, chunk meshes and sliced mesh colliders. Most
 * light tests read levels from a settled flat land, the generator tests fill chunks directly, and
 * the mesh tests rebuild geometry by hand. A geometry buffer is taken before each rebuild and
 * freed only after its counts have been read. The collider tests need no terrain and drive the
 * manager by Flush or by single updates.
 */
#include "LegacyTest.h"
#include "engine/core/Node.h"
#include "engine/physics/MeshCollider.h"
#include "legacy/GeometryBuffer.h"
#include "legacy/MeshColliderManager.h"
#include "legacy/TerrainGenerators.h"
#include "support/world/WorldTest.h"
#include "world/chunk/ChunkCells.h"
#include "world/materials/BlockBase.h"

#include <gtest/gtest.h>

#include <numeric>

namespace Testing {
namespace {

using namespace Brickvale;
using namespace Engine;
using enum TerrainGenerationType;

// Height of the flat land's top layer; y = 9 is the first open cell.
constexpr float kGround = 8;
constexpr int kSun = LightValue::kSun;

class LightTest : public LegacyTest {};

TEST_F(LightTest, SunlightFallsToTheGroundWithoutLoss) {
    Start(TG_FlatLand);
    EXPECT_EQ(LightAt({8, kGround + 1, 8}, kSun), 15);
    EXPECT_EQ(LightAt({8, kGround, 8}, kSun), 0);
}

// Under the roof at y = 14 the column loses its direct sun and is lit from the neighbouring
// columns at one level less, 15 - 1 = 14, right down to the ground.
TEST_F(LightTest, ABlockInTheSkyShadesTheColumnBelowItUntilItGoes) {
    Start(TG_FlatLand);
    const Vector3 roof{8, 14, 8};
    Put(roof, Blocks::kStone);
    EXPECT_EQ(LightAt({8, 13, 8}, kSun), 14);
    EXPECT_EQ(LightAt({8, kGround + 1, 8}, kSun), 14);
    Put(roof, 0);
    EXPECT_EQ(LightAt({8, 13, 8}, kSun), 15);
}

TEST_F(LightTest, ALampLightsItsSurroundingsOneLevelLessPerStep) {
    Start(TG_FlatLand);
    const Vector3 lamp{8, 20, 8};
    Put(lamp, Blocks::kLamp);
    const BlockBase& type = materials.TypeOf(Blocks::kLamp);
    const uint16_t color = Chunk::EmitterColor(type, Blocks::kLamp);
    const int level = std::max({color >> 8 & 15, color >> 4 & 15, color & 15});
    // Picks the channel with the strongest of the three 4-bit parts, as a weaker one would not
    // start from level. Bits 8 to 11 are red, and the lowest four are channel 0.
    const int channel = (color >> 8 & 15) == level ? LightValue::kRed : ((color >> 4 & 15) == level ? 1 : 0);
    // Keeps level - 2 above 0, so the readings two cells away can't pass in darkness.
    ASSERT_GT(level, 3);
    EXPECT_EQ(LightAt({8, 22, 8}, channel), level - 2);
    EXPECT_EQ(LightAt({10, 20, 8}, channel), level - 2);
    Put(lamp, 0);
    EXPECT_EQ(LightAt({10, 20, 8}, channel), 0);
}

TEST(LightColor, AnEmitterPacksItsColourTimesItsInk) {
    Application app;
    Materials& materials = AddBlockCatalogue(app.GetScene().Root());
    if (!materials.Compiled()) {
        materials.Compile();
    }
    // No terrain is set up here, so the shared static pointer is filled by hand before
    // EmitterColor is called.
    Chunk::materials = &materials;
    BlockBase& type = app.GetScene().Root().AddChild("Emitter").AddComponent<BlockBase>();
    type.mLightColor = Color(1, 0.5f, 0, 1);
    // Each part is scaled to 15 and rounded down: 1 gives F, 0.5 gives 7.5 and so 7, and 0 gives
    // 0.
    EXPECT_EQ(Chunk::EmitterColor(type, 0), 0x0F70);
}

class GeneratorTest : public LegacyTest {
protected:
    // Runs a generator directly on a fresh chunk, so two calls with the same coordinates give
    // separate chunks to compare.
    Chunk& Generate(TerrainGenerators::ColumnTerrainGen& generator, int x, int z) {
        Chunk& chunk = root.AddChild("Chunk").AddComponent<Chunk>();
        chunk.Init(terrain, x, 0, z, BlockTerrain::GetIndexByChunkCoord(x, z));
        generator.GenerateChunk(chunk, 0);
        return chunk;
    }
};

TEST_F(GeneratorTest, TheSameChunkComesOutTheSameEachTime) {
    terrain.Init();
    for (int type : {0, 1, 2, 3}) {
        TerrainGenerators::ColumnTerrainGen& generator = *terrain.terrainGenerators.at(static_cast<size_t>(type));
        const Chunk& first = Generate(generator, 5, -7);
        const Chunk& second = Generate(generator, 5, -7);
        EXPECT_EQ(first.mBlockData, second.mBlockData) << type;
        const bool dense = type != 3; // The continental density may leave a chunk empty.
        EXPECT_TRUE(!dense || std::ranges::any_of(first.mBlockData, [](uint32_t cell) { return cell != 0; })) << type;
    }
}

TEST_F(GeneratorTest, TheExtendedLandFillsItsSeaAndKeepsTreesInside) {
    terrain.baseHeight = 8;
    terrain.Init();
    const Chunk& chunk = Generate(*terrain.terrainGenerators[1], 2, 3);
    for (int z = 1; z <= 16; ++z) {
        for (int x = 1; x <= 16; ++x) {
            for (int y = 0; y <= 15; ++y) {
                EXPECT_NE(chunk.mBlockData[Chunk::get1DIndex(x, y, z)], 0U) << x << " " << y << " " << z;
            }
            // In stored coordinates, only columns 3 to 12 on both axes may hold the three values
            // tested below, which leaves two cells free at the low edge and four at the high one.
            const bool outer = x < 3 || x > 12 || z < 3 || z > 12;
            for (int y = 16; y < Chunk::ydim && outer; ++y) {
                const uint32_t cell = chunk.mBlockData[Chunk::get1DIndex(x, y, z)];
                EXPECT_TRUE(cell != 17 && cell != 186 && cell != 81) << x << " " << y << " " << z;
            }
        }
    }
}

TEST_F(GeneratorTest, FlatLandLaysItsThreeLayers) {
    terrain.Init();
    const Chunk& chunk = Generate(*terrain.terrainGenerators[2], -1, 0);
    // A laid cell carries its type's default colour index in the top byte, so comparing with the
    // bare id would not be enough.
    const auto valueOf = [&](uint32_t id) {
        const BlockBase& type = materials.TypeOf(id);
        return type.mValue | static_cast<uint32_t>(type.defaultColorIndex) << 24;
    };
    EXPECT_EQ(chunk.mBlockData[Chunk::get1DIndex(4, 8, 9)], valueOf(2));
    EXPECT_EQ(chunk.mBlockData[Chunk::get1DIndex(4, 7, 9)], valueOf(3));
    EXPECT_EQ(chunk.mBlockData[Chunk::get1DIndex(4, 6, 9)], valueOf(4));
    EXPECT_EQ(chunk.mBlockData[Chunk::get1DIndex(4, 0, 9)], valueOf(4));
    EXPECT_EQ(chunk.mBlockData[Chunk::get1DIndex(4, 9, 9)], 0U);
}

class MeshTest : public LegacyTest {};

TEST_F(MeshTest, ALoneBlockDrawsItsSixFacesAndCentreInOneSegment) {
    Start(TG_FlatLand);
    Chunk& chunk = *terrain.GetChunkByPos({8, 30, 8});
    const std::scoped_lock lock(chunk.mBlockDataLock);
    chunk.SetBlockWithHeightUpdate(8, 30, 8, Blocks::kStone);
    chunk.GetGeometryBuffer();
    chunk.Relight();
    chunk.RebuildMeshGeometry();
    const GeometryBuffer& buffer = *chunk.currentGeomBuffer;
    const BlockBase& stone = materials.TypeOf(Blocks::kStone);
    size_t stoneVertices = 0;
    for (const TriangleData& record : stone.mTriangleData) {
        stoneVertices += record.vertices.size();
    }
    ASSERT_EQ(buffer.vertexMarker.size(), 1U);
    // The block at y = 30 touches nothing, so its full vertex count can be taken off; what remains
    // is the ground, drawn in faces of four vertices.
    const size_t ground = static_cast<size_t>(buffer.vertexMarker[0]) - stoneVertices;
    EXPECT_EQ(ground % 4, 0U);
    EXPECT_EQ(buffer.segments[0].UVs2.size() >= static_cast<size_t>(buffer.vertexMarker[0]), true);
    chunk.FreeGeometryBuffer();
}

TEST_F(MeshTest, NeighbouringSolidBlocksHideTheFacesBetweenThem) {
    Start(TG_FlatLand);
    Chunk& chunk = *terrain.GetChunkByPos({8, 30, 8});
    // Takes a fresh buffer for each rebuild and copies the count out before the buffer is given
    // back.
    const auto count = [&] {
        chunk.GetGeometryBuffer();
        chunk.RebuildMeshGeometry();
        const int vertices = chunk.currentGeomBuffer->vertexMarker[0];
        chunk.FreeGeometryBuffer();
        return vertices;
    };
    chunk.SetBlockWithHeightUpdate(8, 30, 8, Blocks::kStone);
    const int one = count();
    chunk.SetBlockWithHeightUpdate(9, 30, 8, Blocks::kStone);
    const int two = count();
    const BlockBase& stone = materials.TypeOf(Blocks::kStone);
    int whole = 0;
    for (const TriangleData& record : stone.mTriangleData) {
        whole += static_cast<int>(record.vertices.size());
    }
    const auto face = static_cast<int>(stone.mTriangleData[FaceSlot::kRight].vertices.size());
    ASSERT_GT(face, 0);
    // The second block adds all its vertices, but its left face and the first block's right face
    // disappear, hence two faces less.
    EXPECT_EQ(two - one, whole - 2 * face);
}

class ColliderTest : public EngineTest {
protected:
    MeshColliderManager& manager = root.AddChild("Colliders").AddComponent<MeshColliderManager>();
    Node& source = root.AddChild("Source");

    // Read with the running indices from Order, each three points form a triangle: x goes 0, 1, 2,
    // y is constant and z alternates, so the points never fall on one line.
    std::vector<Vector3> Soup(size_t count) {
        std::vector<Vector3> vertices(count);
        for (size_t i = 0; i < count; ++i) {
            vertices[i] = Vector3(static_cast<float>(i % 3), static_cast<float>(i / 3 % 7), static_cast<float>(i % 2));
        }
        return vertices;
    }
    std::vector<uint32_t> Order(size_t count) {
        std::vector<uint32_t> indices(count);
        std::iota(indices.begin(), indices.end(), 0U);
        return indices;
    }
    size_t ChildColliders() const {
        size_t count = 0;
        for (const Node* child : source.Children()) {
            count += child->GetComponent<MeshCollider>() != nullptr ? 1 : 0;
        }
        return count;
    }
};

TEST_F(ColliderTest, ASoupIsCutIntoSlicesThatReplaceTheOldOnesFrameByFrame) {
    const std::vector<Vector3> vertices = Soup(3000);
    const std::vector<uint32_t> indices = Order(3000);
    manager.SetMeshFast(source, vertices, 3000, indices, 3000);
    manager.Flush();
    ASSERT_EQ(ChildColliders(), 2U);

    manager.SetMeshFast(source, vertices, 3000, indices, 3000);
    // One update adds a single new slice beside the two old ones, 2 + 1 = 3. The old pair is gone
    // once the second slice is in and a frame has passed.
    manager.InternalUpdate();
    EXPECT_EQ(ChildColliders(), 3U);
    manager.InternalUpdate();
    Step();
    EXPECT_EQ(ChildColliders(), 2U);
    EXPECT_FALSE(manager.Building());
}

TEST_F(ColliderTest, AnEmptyRequestLeavesTheOldCollidersStanding) {
    const std::vector<Vector3> vertices = Soup(30);
    const std::vector<uint32_t> indices = Order(30);
    manager.SetMeshFast(source, vertices, 30, indices, 30);
    manager.Flush();
    // A request with 0 indices is dropped; it does not serve to remove the mesh.
    manager.SetMeshFast(source, vertices, 30, indices, 0);
    EXPECT_FALSE(manager.Building());
    manager.Flush();
    Step();
    EXPECT_EQ(ChildColliders(), 1U);
    EXPECT_EQ(manager.BuildProgress(), 1);
}

TEST_F(ColliderTest, ClearingRemovesTheCollidersButNotWhatWaits) {
    const std::vector<Vector3> vertices = Soup(3000);
    const std::vector<uint32_t> indices = Order(3000);
    manager.SetMeshFast(source, vertices, 3000, indices, 3000);
    // Builds the first of two slices. Clear removes that one but leaves the second waiting, and
    // the later Step builds it, so one child remains.
    manager.InternalUpdate();
    manager.Clear();
    EXPECT_EQ(manager.CollidersOf(source), 0U);
    Step();
    EXPECT_EQ(ChildColliders(), 1U);
    EXPECT_FALSE(manager.Building());
}

} // namespace
} // namespace Testing
