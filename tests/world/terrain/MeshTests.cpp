/*
 * Checks how cells become meshes, at two levels. Some tests fill a block of cells by hand, run the
 * mesher over it and inspect the vertex buffer. Others start a world and inspect the renderers and
 * colliders that the pipeline has given to real chunks, where mr[0] shows the near mesh and mr[1]
 * the far one. In both, light is a separate step after the geometry, so it can be renewed while
 * the mesh stays, as long as the vertex counts agree.
 */
#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "foundation/KVMathHelper.h"
#include "support/world/WorldTest.h"
#include "world/chunk/ChunkMesher.h"
#include "world/chunk/FaceMerger.h"
#include "world/chunk/MBO.h"
#include "world/generators/TerrainGenBase.h"
#include "world/terrain/TerrainPipeline.h"

using namespace Brickvale;
using namespace Engine;
using namespace Testing;
using namespace Testing::Blocks;
using KVCommon::KVMathHelper::PackColor;
using KVCommon::KVMathHelper::PackNormal;
using KVCommon::KVMathHelper::UnpackNormal;
using KVCommon::KVMathHelper::UnpackTangent;

namespace {

// Vertices of one square face; corners are not shared between faces, so a free block has 6 x 4 =
// 24.
constexpr size_t kFace = 4;

class Meshing : public WorldTest {
protected:
    // The mesher gets nothing but the cells, so they have to lead it to the block types before the
    // first build.
    Meshing() { cells.materials = &materials; }

    // Changes the block alone and leaves the light map as it is. Tests that need light set it
    // themselves.
    void Put(int x, int y, int z, uint32_t cell) { cells.mBlockData[ChunkCells::LocalIndex(x, y, z)] = cell; }

    /// Returns the number of vertices.
    size_t Build(int level = 0) {
        // The order matters: Prepare takes in the cells at the given level, Build writes the
        // geometry, and Light then adds one uvs2 entry for each vertex that Build has left. The
        // buffer is used again by the next call, and the count is that of the latest build.
        ChunkMesher mesher;
        mesher.Prepare(cells, level);
        mesher.Build(buffer);
        mesher.Light(buffer, 1);
        EXPECT_EQ(buffer.uvs2.size(), buffer.vertices.size());
        return buffer.vertices.size();
    }

    // Gives one value per vertex that looks along the normal, four for a face, as packed colours
    // that can be compared for equality.
    std::vector<float> LightOfFace(Vector3 normal) const {
        std::vector<float> light;
        for (size_t vertex = 0; vertex < buffer.vertices.size(); ++vertex) {
            if (Approximately(buffer.normals[vertex], normal)) {
                light.push_back(buffer.uvs2[vertex].x);
            }
        }
        return light;
    }

    /// The tile position and the light that the buffer's upward faces give to the point (x, z), by interpolation in the
    /// triangle that covers it, or nothing.
    std::optional<std::pair<Vector2, float>> TopAt(float x, float z) const {
        const auto& indices = buffer.indices[materials.TypeOf(kStone).materialIndex];
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            const Vector3 a = buffer.vertices[indices[i]];
            const Vector3 b = buffer.vertices[indices[i + 1]];
            const Vector3 c = buffer.vertices[indices[i + 2]];
            // Twice the signed area of the triangle seen from above. Its sign cancels out in u and
            // v, so the winding does not matter, and triangles without area are skipped before the
            // division.
            const float area = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
            if (buffer.normals[indices[i]] != Vector3::Up() || area == 0) {
                continue;
            }
            // Weights of the corners b and c; a gets the rest. For a = (0, 0), b = (2, 0), c = (0,
            // 2) and the point (0.5, 1), the area is 4, u is 0.25 and v is 0.5, so the point lies
            // inside.
            const float u = ((x - a.x) * (c.z - a.z) - (c.x - a.x) * (z - a.z)) / area;
            const float v = ((b.x - a.x) * (z - a.z) - (x - a.x) * (b.z - a.z)) / area;
            if (u >= 0 && v >= 0 && u + v <= 1) {
                const auto at = [&](auto stream) {
                    return stream(indices[i]) * (1 - u - v) + stream(indices[i + 1]) * u + stream(indices[i + 2]) * v;
                };
                const Vector4 uv = at([&](uint32_t k) { return buffer.uvs[k]; });
                // A packed colour cannot be blended, so the first corner speaks for the triangle.
                // This holds while light probes are off and the corners of a face agree.
                const float light = buffer.uvs2[indices[i]].x;
                // A joined rectangle repeats its tile, so its coordinates run past 1. Only the
                // fraction tells which point of the tile is seen.
                return std::pair(Vector2(uv.x - std::floor(uv.x), uv.y - std::floor(uv.y)), light);
            }
        }
        return std::nullopt;
    }

    // Needs a loaded chunk that has its near mesh; one that is far away may have given it up.
    const Mesh& MeshAt(Vector3 position) const { return *terrain.GetChunkByPos(position)->mr[0]->mesh; }

    ChunkCells cells;
    // In uvs2, x is the packed light, y the packed ink colour, z a packed direction that is
    // negative for sampled light, and w the packed tangent.
    MBO buffer;
};

TEST_F(Meshing, FacesAreHiddenBySolidNeighboursAndByTheirOwnKind) {
    struct Case {
        uint32_t left, right;
        size_t faces, collidingFaces;
    };
    // Two free blocks have 12 faces. Between equal kinds both touching faces vanish, which leaves
    // 10. Stone beside glass or water hides only the other's face, which leaves 11, and of these
    // the 5 of water do not collide.
    for (const Case& pair : {Case{0, 0, 0, 0}, Case{kStone, 0, 6, 6}, Case{kStone, kStone, 10, 10},
                             Case{kStone, kGlass, 11, 11}, Case{kGlass, kGlass, 10, 10}, Case{kStone, kWater, 11, 6}}) {
        SCOPED_TRACE(fmt::format("{} beside {}", pair.left, pair.right));
        // Row 511 is the top of the world, so the upper faces must show there too. Each pair
        // overwrites the one before.
        Put(4, 511, 4, pair.left);
        Put(5, 511, 4, pair.right);
        EXPECT_EQ(Build(), pair.faces * kFace);
        EXPECT_EQ(buffer.verticesCollision.size(), pair.collidingFaces * kFace);
    }
    // The buffer still holds the last pair, stone and water, which are drawn with different
    // materials.
    EXPECT_EQ(buffer.GetUsedSubmeshes().size(), 2U);
}

TEST_F(Meshing, TheCoarseLevelShowsTheHighestBlockOfEachGroupsFirstColumn) {
    // At level 1 a cell stands for 2 x 2 x 2 blocks and only the column at its lowest x and z
    // counts. Neither stone lies in that column, so nothing is built.
    Put(1, 4, 0, kStone);
    Put(0, 4, 1, kStone);
    EXPECT_EQ(Build(1), 0U);

    Put(0, 4, 0, kWater);
    // Water at 4 and stone at 5 share a group. The higher one decides, which shows in the six
    // colliding faces, as water has none.
    Put(0, 5, 0, kStone);
    ASSERT_EQ(Build(1), 6 * kFace);
    EXPECT_EQ(buffer.verticesCollision.size(), 6 * kFace);
    Bounds bounds{buffer.vertices[0], buffer.vertices[0]};
    std::ranges::for_each(buffer.vertices, [&](Vector3 vertex) { bounds.Include(vertex); });
    EXPECT_EQ(Round(bounds.min), Vector3(0, 4, 0));
    EXPECT_EQ(Round(bounds.max), Vector3(2, 6, 2));
}

TEST_F(Meshing, AFaceTakesTheLightInFrontOfItOrTheMeanRoundEachCorner) {
    Put(4, 4, 4, BlockValue::WithInk(kStone, 3));
    cells.mLightMap[ChunkCells::LocalIndex(5, 4, 4)] = LightValue::Make(15, 0, 0, 15);
    BlockBase& stone = materials.TypeOf(kStone);

    Build();
    // One of the four cells round each corner is lit, so red is 1 / 4. Sunlight is stored at half
    // strength for sampled corners, hence 0.125.
    EXPECT_THAT(LightOfFace(Vector3::Right()), testing::Each(PackColor(Color(0.25f, 0, 0, 0.125f))));
    EXPECT_EQ(buffer.uvs2[0].y, PackColor(materials.inkColors[3]));

    // So far away that a cell stands for 4 x 4 x 4 blocks, a face takes the light of the group in front of it.
    for (int y = 1; y <= 4; ++y) {
        cells.mLightMap[ChunkCells::LocalIndex(8, y, 4)] = LightValue::Make(15, 0, 0, 15);
    }
    Build(2);
    // At this level there is no mean: the face takes the full value, and the top, with no light in
    // front of it, stays black.
    EXPECT_THAT(LightOfFace(Vector3::Right()), testing::Each(PackColor(Color(1, 0, 0, 1))));
    EXPECT_THAT(LightOfFace(Vector3::Up()), testing::Each(0.0f));

    // Without light probes the near mesh does the same and takes the one cell in front of the
    // face.
    stone.useLightProbes = false;
    Build();
    EXPECT_THAT(LightOfFace(Vector3::Right()), testing::Each(PackColor(Color(1, 0, 0, 1))));
    EXPECT_THAT(LightOfFace(Vector3::Up()), testing::Each(0.0f));

    stone.unLit = true;
    Build();
    // An unlit block ignores the light map and gets the same white even on the dark top.
    EXPECT_THAT(LightOfFace(Vector3::Up()), testing::Each(PackColor(Color(1, 1, 1, 0.5f))));
}

TEST_F(Meshing, FarFacesThatLookAlikeBecomeRectanglesThatLookTheSame) {
    materials.TypeOf(kStone).useLightProbes = false;
    for (int x = 0; x < ChunkCells::xdimS; ++x) {
        for (int z = 0; z < ChunkCells::zdimS; ++z) {
            Put(x, 4, z, kStone);
            Put(x, 5, z, x == 6 && z == 9 ? kStone : 0);
        }
    }
    // One face lies in red light, which it keeps.
    cells.mLightMap[ChunkCells::LocalIndex(2, 6, 2)] = LightValue::Make(15, 0, 0, 15);
    constexpr float kCell = 2;
    const size_t before = Build(1);
    std::vector<std::pair<Vector2, float>> looks;
    // Looks at 12 x 10 points before the merge. The loop after it repeats the same steps, so that
    // the iterator stays in line with the points.
    for (float x = 0.5f; x < ChunkCells::xdimS; x += 1.3f) {
        for (float z = 0.25f; z < ChunkCells::zdimS; z += 1.7f) {
            looks.push_back(TopAt(x, z).value());
        }
    }

    // The merger is told how many blocks wide a face is: 2 at level 1.
    FaceMerger().Merge(buffer, kCell);
    EXPECT_LT(buffer.vertices.size(), before / 4);
    EXPECT_EQ(buffer.uvs.size(), buffer.vertices.size());
    EXPECT_EQ(buffer.uvs2.size(), buffer.vertices.size());
    auto look = looks.begin();
    for (float x = 0.5f; x < ChunkCells::xdimS; x += 1.3f) {
        for (float z = 0.25f; z < ChunkCells::zdimS; z += 1.7f) {
            SCOPED_TRACE(fmt::format("at {} / {}", x, z));
            const auto merged = TopAt(x, z);
            ASSERT_TRUE(merged);
            EXPECT_NEAR(merged->first.x, look->first.x, 1e-4f);
            EXPECT_NEAR(merged->first.y, look->first.y, 1e-4f);
            // Compared exactly, because joining may change the number of faces but not their
            // light.
            EXPECT_EQ(merged->second, look->second);
            ++look;
        }
    }
    // Guards against a merge that is right only because the light was the same everywhere: the red
    // face must still differ from its surroundings.
    EXPECT_NE(TopAt(2.5f, 2.5f)->second, TopAt(5.5f, 2.5f)->second);
}

TEST_F(Meshing, GeometryBeyondTheBuffersCapacityIsLeftOut) {
    for (int index = 0; index < ChunkCells::kCellCount; ++index) {
        const Vector3Int cell = ChunkCells::GetPosBy1DIndex(index);
        // A checkerboard is the worst case, as no block touches another. The 65536 blocks in the
        // 16 x 16 x 512 cells would need 24 vertices each, about 1.57 million.
        cells.mBlockData[index] = (cell.x + cell.y + cell.z) % 2 == 0 ? kStone : 0;
    }
    EXPECT_EQ(Build(), MBO::kMaxVertices);
    EXPECT_TRUE(buffer.HasOverflowed());
}

TEST_F(Meshing, LevelGroundShowsOnlyItsTopAndCollidesThere) {
    StartWorld();
    // Its faces, lit alike, join into one.
    EXPECT_EQ(MeshAt({}).VertexCount(), 4);
    EXPECT_EQ(MeshAt({}).AllIndices().size(), 6);
    // The ray starts at 20 and must meet the top of the ground block, one above the block's own
    // height.
    const auto hit = terrain.GetChunkByPos({-5, 0, 3})->mc->Raycast(Ray({-5.3f, 20, 3.4f}, Vector3::Down()), 50);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, kFlatGround + 1, 0.001f);
}

TEST_F(Meshing, TheFirstAndTheLastBlockOfAnEmptyChunkComeAndGo) {
    // With this base height the ground lies below the world, so the chunks start without a block.
    world.generators[1]->baseHeight = -1;
    StartWorld();
    terrain.SetBlock({3, 30, 3}, kStone);
    terrain.FinishPipelineDirect();
    EXPECT_EQ(MeshAt({}).VertexCount(), 6 * kFace);
    terrain.SetBlock({3, 30, 3}, 0);
    terrain.FinishPipelineDirect();
    // Taking the last block away must still bring an empty mesh, or the old cube would stay
    // visible.
    EXPECT_EQ(MeshAt({}).VertexCount(), 0U);
}

TEST_F(Meshing, SampledCornersLookTowardsTheirBrighterNeighboursAndEveryVertexCarriesItsTangent) {
    // Lamp light beside the far half of the right face only, so that the face grows brighter towards +z.
    Put(4, 4, 4, kStone);
    cells.mLightMap[ChunkCells::LocalIndex(5, 4, 5)] = LightValue::Make(15, 15, 15, 0);
    BlockBase& stone = materials.TypeOf(kStone);
    ASSERT_TRUE(stone.useLightProbes);
    Build();

    bool looksTowardsTheLamp = false;
    for (size_t vertex = 0; vertex < buffer.vertices.size(); ++vertex) {
        const Vector4& light = buffer.uvs2[vertex];
        const Vector3 normal = buffer.normals[vertex];
        SCOPED_TRACE(fmt::format("vertex {}", vertex));
        // The tangent has to have length 1 and lie in the face, within the error that packing
        // brings.
        const Vector4 tangent = UnpackTangent(light.w);
        EXPECT_NEAR(Length(Vector3(tangent.x, tangent.y, tangent.z)), 1, 0.05f);
        EXPECT_NEAR(Dot(Vector3(tangent.x, tangent.y, tangent.z), normal), 0, 0.05f);

        ASSERT_LT(light.z, 0) << "sampled";
        // The minus sign marks sampled light and must be taken off before the direction is
        // unpacked.
        const Vector3 direction = UnpackNormal(-light.z);
        // Without any lamp light there is no brighter side, and the direction points straight into
        // the face.
        if (Approximately(normal, Vector3::Left())) {
            // No lamp light reaches the corners on the far side.
            EXPECT_LT(Distance(direction, -normal), 0.02f);
        }
        if (!Approximately(normal, Vector3::Right())) {
            continue;
        }
        EXPECT_LT(Dot(direction, normal), 0.02f) << "never out of the face";
        EXPECT_GT(direction.z, -0.02f) << "never towards the dark side";
        // One corner that leans clearly towards +z is enough, since the corners on the dark side
        // need not.
        looksTowardsTheLamp = looksTowardsTheLamp || direction.z > 0.5f;
    }
    EXPECT_TRUE(looksTowardsTheLamp);

    stone.useLightProbes = false;
    Build();
    for (const Vector4& light : buffer.uvs2) {
        // Faces without probes carry a fixed direction with no minus sign, but still have a
        // tangent.
        EXPECT_EQ(light.z, PackNormal(Vector3::Down()));
        EXPECT_NE(light.w, 0.0f);
    }
}

TEST_F(Meshing, NewLightFitsOnlyTheMeshThatItWasMadeFor) {
    StartWorld();
    Chunk3D& chunk = *terrain.GetChunkByPos({});
    chunk.PrepareCells();
    std::ranges::fill(chunk.mLightMap, LightValue::Make(0, 15, 0, 15));
    chunk.Light(buffer, 0);
    EXPECT_EQ(chunk.AssignLight(buffer, 0)->WideUVs(3)[0].x, PackColor(Color(0, 1, 0, 1)));

    // Light for 3 vertices cannot belong to this mesh. It is refused with a message and the green
    // light from before stays. The 1024 in the message are the 256 top faces with 4 vertices each,
    // counted before they were joined.
    buffer.uvs2.assign(3, Vector4());
    EXPECT_EQ(chunk.AssignLight(buffer, 0)->WideUVs(3)[0].x, PackColor(Color(0, 1, 0, 1)));
    EXPECT_TRUE(log.Contains("AssignLight : 1024 - 3"));
}

TEST_F(Meshing, JoinedFacesTakeNewLightInPlaceOnlyWhileItIsEven) {
    StartWorld();
    Chunk3D& chunk = *terrain.GetChunkByPos({});
    ASSERT_EQ(chunk.mr[0]->mesh->VertexCount(), 4);
    const Vector4 daylight = chunk.mr[0]->mesh->WideUVs(3)[0];
    chunk.PrepareCells();
    // Sunlight over the ground: dimmer, or darker on one side.
    const auto relight = [&](int darkBelowX) {
        // Includes the border cells on both sides, because the corners at the chunk's edge take
        // their mean from them as well.
        for (int x = -1; x <= ChunkCells::xdimS; ++x) {
            for (int z = -1; z <= ChunkCells::zdimS; ++z) {
                for (int y = kFlatGround + 1; y < ChunkCells::ydimS; ++y) {
                    chunk.mLightMap[ChunkCells::LocalIndex(x, y, z)] =
                        LightValue::Make(0, 0, 0, x < darkBelowX ? 4 : 12);
                }
            }
        }
        chunk.Light(buffer, 0);
        return chunk.AssignLight(buffer, 0);
    };

    // No x lies below -1, so the whole field gets 12. Even light suits the one joined face, and
    // the mesh takes it without a rebuild.
    const std::span<const Vector4> dimmer = relight(-1)->WideUVs(3);
    EXPECT_THAT(dimmer, testing::Each(dimmer.front()));
    EXPECT_NE(dimmer.front().x, daylight.x);
    EXPECT_FALSE(terrain.Pipeline().BuildQueue().Contains(&chunk));

    // Half of the ground now has 4 and half has 12. One face with four corners cannot show that
    // step, so the chunk is queued and its faces are split anew.
    relight(ChunkCells::xdimS / 2);
    EXPECT_TRUE(terrain.Pipeline().BuildQueue().Contains(&chunk)) << "to be built anew";
}

TEST_F(Meshing, EveryChunkGetsItsTurnToFollowTheTargetsDistance) {
    const auto& near = materials.TypeOf(2).blockMaterial;
    // A copy looks the same but is another object, so the check of the materials below compares
    // identities.
    const auto far = std::make_shared<Material>(*near);
    materials.materialLODs = {{near, {far}}};
    // Of these 25 chunks the last is alone in its group. The step diagonally gives it a mesh.
    StartWorld();
    const Vector3 lastPlace = std::prev(terrain.chunkHashMap.end())->second->boundingBox.Center();
    MoveTo(lastPlace / 2);
    // Sets the target down without running the pipeline, so the change of level has to come from
    // the steps below.
    target.SetLocalPosition(terrain.GetChunkByPos(lastPlace / 2)->boundingBox.Center());
    const Chunk3D& first = *terrain.GetChunkByPos(target.Position());
    ASSERT_TRUE(terrain.GetChunkByPos(lastPlace)->hasMesh);

    // The small bias and distance bring the limit so near that only the chunk under the target
    // keeps its near mesh.
    terrain.lodBias = 0.1f;
    terrain.useMaterialLOD = true;
    terrain.materialLODDistance = 1;
    // Its turn has each chunk that can be built built with the far mesh that it now needs.
    Step(10);
    terrain.FinishPipelineDirect();
    ASSERT_TRUE(terrain.GetChunkByPos(lastPlace)->NeighboursComplete());
    for (const auto& [index, chunk] : terrain.chunkHashMap) {
        if (chunk->hasMesh && chunk->NeighboursComplete()) {
            const int level = chunk == &first ? 0 : 1;
            // Exactly one of the two renderers may be on: both would draw the chunk twice, none
            // would leave a hole.
            EXPECT_TRUE(chunk->mr[level]->IsActiveAndEnabled() && !chunk->mr[1 - level]->IsActiveAndEnabled());
            EXPECT_EQ(chunk->mr[level]->GetMaterial(), level == 0 ? near : far);
        }
    }
}

TEST_F(Meshing, AChunkGivesUpItsNearMeshFarAwayAndShowsItAgainWhenNear) {
    constexpr int kTurnsForEveryChunk = 60;
    StartWorld(Generator::Flat, 10);
    Chunk3D& chunk = *terrain.GetChunkByPos({});
    const size_t nearVertices = chunk.mr[0]->mesh->VertexCount();
    const size_t colliderTriangles = chunk.mc->TriangleCount();
    ASSERT_GT(nearVertices, 0U);

    MoveTo({120, 0, 0});
    Step(kTurnsForEveryChunk);
    terrain.FinishPipelineDirect();
    // The chunk must not have been released meanwhile, or the reference would stand for another
    // place.
    ASSERT_EQ(terrain.GetChunkByPos({}), &chunk);
    EXPECT_FALSE(chunk.mr[0]->mesh);
    EXPECT_TRUE(chunk.mr[1]->IsActiveAndEnabled());
    // The collider does not depend on the level shown, so it outlives the near mesh unchanged.
    EXPECT_EQ(chunk.mc->TriangleCount(), colliderTriangles);

    MoveTo({});
    Step(kTurnsForEveryChunk);
    terrain.FinishPipelineDirect();
    ASSERT_TRUE(chunk.mr[0]->mesh);
    EXPECT_EQ(chunk.mr[0]->mesh->VertexCount(), nearVertices);
    EXPECT_TRUE(chunk.mr[0]->IsActiveAndEnabled() && !chunk.mr[1]->IsActiveAndEnabled());
}

TEST_F(Meshing, AFarMeshDrawsLeavesWithTheirStandInInItsOwnDraw) {
    constexpr int kTurnsForEveryChunk = 60;
    StartWorld(Generator::Flat, 10);
    Fill({2, kFlatGround + 1, 2}, {9, kFlatGround + 6, 9}, kLeaves);
    Step(kTurnsForEveryChunk);
    terrain.FinishPipelineDirect();
    Chunk3D& chunk = *terrain.GetChunkByPos({});
    const std::shared_ptr<Material>& leaves = materials.TypeOf(kLeaves).blockMaterial;
    const std::shared_ptr<Material>& ground = materials.TypeOf(kStone).blockMaterial;
    ASSERT_EQ(materials.GetMaterialLODs(leaves)->front(), ground);
    ASSERT_THAT(chunk.mr[0]->materials, testing::Contains(leaves));

    MoveTo({120, 0, 0});
    Step(kTurnsForEveryChunk);
    terrain.FinishPipelineDirect();
    const MeshRenderer& far = *chunk.mr[1];
    ASSERT_TRUE(far.IsActiveAndEnabled());
    EXPECT_THAT(far.materials, testing::ElementsAre(ground));
    EXPECT_EQ(far.mesh->SubMeshCount(), 1U);
}

TEST_F(Meshing, FarChunksGetACoarserFarMeshThatKeepsItsLevelNearTheLimit) {
    struct Case {
        float distance;
        int current;
        int level;
    };
    // The current level shifts the limits, so that a chunk near one does not switch back and
    // forth. From level 1 to 2 it changes between 140 and 150 blocks, but back only between 120
    // and 100; a chunk without a far mesh gets level 2 already at 130.
    for (const Case& test :
         {Case{100, 0, 1}, Case{130, 0, 2}, Case{140, 1, 1}, Case{150, 1, 2}, Case{120, 2, 2}, Case{100, 2, 1},
          Case{230, 2, 2}, Case{250, 2, 3}, Case{210, 3, 3}, Case{200, 3, 2}, Case{400, 0, 3}}) {
        SCOPED_TRACE(fmt::format("{} blocks away, now {}", test.distance, test.current));
        EXPECT_EQ(terrain.GetFarMeshLevel(test.distance, test.current), test.level);
    }
    // A larger bias pushes the limits outwards, so 200 blocks still give level 1. With levels of
    // detail switched off, even 400 do.
    terrain.lodBias = 2;
    EXPECT_EQ(terrain.GetFarMeshLevel(200), 1);
    terrain.SetDisableLOD(true);
    EXPECT_EQ(terrain.GetFarMeshLevel(400), 1);
    terrain.SetDisableLOD(false);
    terrain.lodBias = 0.7f;

    constexpr int kTurnsForEveryChunk = 60;
    StartWorld(Generator::Flat, 10);
    // Near the target, where the far mesh would not be seen, a chunk is built without it.
    Chunk3D& chunk = *terrain.GetChunkByPos({});
    EXPECT_EQ(chunk.farMeshLevel, 0);
    EXPECT_FALSE(chunk.mr[1]->mesh);
    const Chunk3D& fartherOut = *terrain.GetChunkByPos({56, 0, 0});
    EXPECT_EQ(fartherOut.farMeshLevel, 1);
    MoveTo({120, 0, 0});
    Step(kTurnsForEveryChunk);
    terrain.FinishPipelineDirect();
    ASSERT_EQ(terrain.GetChunkByPos({}), &chunk);
    EXPECT_EQ(chunk.farMeshLevel, 2);
    EXPECT_TRUE(chunk.mr[1]->IsActiveAndEnabled());
    // From here the chunk is well inside the limit for level 2, so its far mesh becomes finer
    // again.
    MoveTo({56, 0, 0});
    Step(kTurnsForEveryChunk);
    terrain.FinishPipelineDirect();
    EXPECT_EQ(chunk.farMeshLevel, 1);
}

} // namespace
