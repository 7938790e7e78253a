/*
 * Compiles small material databases and checks the results: the table from numbers to block types,
 * converted geometry and light samples, icons, the cache, ray hits and generated variants. The
 * fixture's database has automatic compiling off, so a test first adds types and probes, then
 * calls Compile and reads the database and the type objects. Faulty setups show up in the log,
 * which several tests compare. The last test needs no database and checks which side of a cell a
 * point belongs to.
 */
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "foundation/BinaryDataContainer.h"
#include "support/EngineTest.h"
#include "world/materials/LightProbe.h"
#include "world/materials/MaterialPermutator.h"
#include "world/materials/Materials.h"
#include "world/materials/MeshBlock.h"

#include <gmock/gmock.h>

using namespace Brickvale;
using namespace Engine;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using Category = BlockBase::Category;
using Side = BlockBase::AttachmentPoint;

/// A small database whose types are all one triangle on the front of the cell.
class MaterialsTest : public Testing::EngineTest {
protected:
    MaterialsTest() {
        const auto mesh = std::make_shared<Mesh>();
        mesh->SetPositions(std::vector<Vector3>{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
        // The coordinates span column 3, row 2 of an atlas of 16 by 16 tiles. Conversion splits
        // them into a position within the tile and a tile number.
        mesh->SetUVs(0, std::vector{Vector2(3, 2) / 16, Vector2(3, 3) / 16, Vector2(4, 2) / 16});
        mesh->SetIndices(std::vector<uint32_t>{0, 1, 2});
        source.AddComponent<MeshRenderer>(mesh);
    }

    Materials& AddDatabase() {
        return *root.AddChild("Materials", [](Node& node) { node.AddComponent<Materials>().autoCompile = false; })
                    .GetComponent<Materials>();
    }

    // Compile derives the type's value as id + 1024 * variant, so id 10 with variant 1 becomes
    // 1034. Without a parent the type goes directly below the database; with one, it forms a
    // family or sits under a permutator.
    MeshBlock& AddType(uint32_t id, uint32_t variant = 0, Node* parent = nullptr) {
        const std::string name = fmt::format("Type {} {}", id, variant);
        auto& type = (parent ? *parent : materials.GetNode()).AddChild(name).AddComponent<MeshBlock>();
        type.materialName = name;
        type.mBlockID = id;
        type.mVariant = variant;
        type.blockMaterial = material;
        type.frontSourceMesh = {&source};
        type.selectableMaterial = true;
        return type;
    }

    /// One list of offsets for each of the first vertices.
    void AddProbes(const std::vector<std::vector<Vector3>>& offsets) {
        Node& node = materials.GetNode().AddChild("Probes");
        node.AddComponent<LightProbeCollection>().sourceMeshTransform = source;
        for (size_t vertex = 0; vertex < offsets.size(); ++vertex) {
            auto& probe = node.AddChild("Probe").AddComponent<LightProbe>();
            probe.assignedVertexIndex = static_cast<int>(vertex);
            probe.probeVectors = offsets[vertex];
        }
    }

    // These initializers run before the constructor's body, so source already exists when the mesh
    // is attached to it.
    std::shared_ptr<Material> material = std::make_shared<Material>();
    Node& source = root.AddChild("Source");
    Materials& materials = AddDatabase();
};

TEST_F(MaterialsTest, EveryNumberResolvesToAType) {
    const MeshBlock& stone = AddType(7, 2047);
    const MeshBlock& fallback = AddType(255);
    materials.Compile();

    EXPECT_EQ(&materials.TypeOf(BlockValue::WithInk(stone.mValue, 200)), &stone);
    // Claiming variant 2047 of id 7 does not claim plain 7. That number, an unused id and numbers
    // beyond the table all lead to type 255, so TypeOf can return a reference for any input.
    for (const uint32_t unclaimed : {7U, 8U, Materials::MAXMATERIALS + stone.mValue, 0xFFFFFFFFU}) {
        EXPECT_EQ(&materials.TypeOf(unclaimed), &fallback) << unclaimed;
    }
}

TEST_F(MaterialsTest, OffersValuesByCategoryThenIdThenVariant) {
    AddType(9).category = Category::Fluid;
    for (const auto& [id, variant] : {std::pair{20, 0}, {10, 1}, {10, 0}, {255, 0}}) {
        AddType(id, variant).category = Category::Cubic;
    }
    MeshBlock& secret = AddType(30);
    secret.editorOnly = true;
    AddType(31).GetNode().SetActive(false);
    materials.EditorMode = false;
    materials.Compile();

    // Cubic comes before Fluid, which puts 9 last although its id is the lowest. Type 255, the
    // fallback, is not offered, nor are the editor-only and the inactive type.
    EXPECT_THAT(materials.selectableIDs, ElementsAre(10, 1034, 20, 9));
    EXPECT_THAT(secret.mTriangleData[FaceSlot::kFront].vertices, testing::Each(Vector3::Zero()));
    EXPECT_EQ(materials.blockTypes.Find(31), nullptr);
    // The key is "MAT_" plus the name "Type 10 1" without its spaces.
    EXPECT_EQ(materials.GetMaterialKeyName(1034), "MAT_Type101");
}

TEST_F(MaterialsTest, FaultyBlockObjectsAreReportedAndTheRestCompiles) {
    MeshBlock& parent = AddType(1);
    AddType(1, 0, &parent.GetNode()).materialName = "Child";
    AddType(2).blockMaterial = nullptr;
    MeshBlock& other = AddType(3);
    other.blockMaterial = std::make_shared<Material>();
    materials.Compile();

    EXPECT_EQ(materials.blockTypes.Find(1), &parent) << "children come first, and the later one wins";
    EXPECT_THAT(log.Problems(),
                ElementsAre("Material Type 1 0 with ID : 1 overwrites existing Material Child",
                            "No BlockMaterial assigned for Material : Type 2 0 - GameObject : Type 2 0"));
    // The second distinct material gets index 1. Without multi-material support every type shares
    // index 0, and the lookup returns the first material for this one too.
    EXPECT_EQ(other.materialIndex, 1);

    materials.supportMultiMaterial = false;
    materials.Compile();
    EXPECT_EQ(other.materialIndex, 0);
    EXPECT_EQ(materials.GetRealtimeMaterial(other.blockMaterial), material);
}

TEST_F(MaterialsTest, ThePaletteIsPaddedWithWhite) {
    materials.Compile();
    ASSERT_EQ(materials.inkColors.size(), 256U);
    EXPECT_EQ(materials.inkColors[1], Color(0.6f, 0.2f, 0.2f));
    EXPECT_EQ(materials.inkColors[16], Color::White());
    // The digits are read as red, green, blue and alpha, so the final 80 is 128 of 255.
    EXPECT_EQ(Materials::HexToColor("0xFF000080"), Color(1, 0, 0, 128 / 255.0f));
    EXPECT_THROW(Materials::HexToColor("#12345G"), DataError);
}

TEST_F(MaterialsTest, ConversionTurnsShapeAndSamplesAboutTheCellsCentre) {
    // Vertex 0 gets two offsets, vertex 1 a probe without offsets and vertex 2 no probe at all;
    // the last two must give different results.
    AddProbes({{{0, 0, -1}, {0, 5, 0}}, {}});
    MeshBlock& type = AddType(1);
    type.GetNode().SetLocalRotation(Quaternion::FromEuler(0, 90, 0));
    type.windOverride = {0.25f, 0.5f};
    materials.Compile();

    const TriangleData& data = type.mTriangleData[FaceSlot::kFront];
    // The quarter turn about y maps (x, y, z) to (z, y, 1 - x) within the cell, so (0, 0, 0)
    // becomes (0, 0, 1). Turning about the origin instead would move the shape out of its cell.
    EXPECT_THAT(data.vertices, ElementsAre(Vector3(0, 0, 1), Vector3(0, 1, 1), Vector3(0, 0, 0)));
    EXPECT_THAT(data.normals, testing::Each(Vector3::Left()));
    // The third component is the tile number, with rows counted from the top: (15 - 2) * 16 + 3 =
    // 211. The fourth is the wind value, which is 0 for the vertex that windOverride does not
    // cover.
    EXPECT_THAT(data.uvs, ElementsAre(Vector4(0, 0, 211, 0.25f), Vector4(0, 1, 211, 0.5f), Vector4(1, 0, 211, 0)));

    const VertexLists<int>& samples = type.mLightData[FaceSlot::kFront].lightProbes;
    ASSERT_EQ(samples.size(), 3U);
    // The offset (0, 0, -1) turns into (-1, 0, 0), which is -514 as an index. (0, 5, 0) lies on
    // the axis of the turn and is cut to one step up, which is 1.
    EXPECT_THAT(samples[0], ElementsAre(-514, 1)) << "an offset stays within the chunk's border";
    // A probe without offsets samples the cell itself, offset 0, whereas a vertex without a probe
    // gets an empty list.
    EXPECT_THAT(samples[1], ElementsAre(0));
    EXPECT_TRUE(samples[2].empty());
}

TEST_F(MaterialsTest, AMeshWithoutProbesStillHasAListForEachVertex) {
    const MeshBlock& type = AddType(1);
    materials.Compile();
    EXPECT_EQ(type.mLightDataDebug[FaceSlot::kFront].lightProbesDebug.size(), 3U);
    EXPECT_TRUE(log.Contains("No light probes found for transform : Source Material : 1"));
}

TEST_F(MaterialsTest, TheCacheRestoresGeometryAndIconsWithoutTheSources) {
    AddProbes({{{-1, 0, 1}}, {{0, 1, 0}, {1, 1, 0}}, {}});
    const MeshBlock& first = AddType(1);
    MeshBlock& second = AddType(2);
    Image atlas(16, 16);
    // One pixel per tile. Image rows run from the top and tile rows from the bottom, so tile (5,
    // 2) is the pixel (5, 13).
    atlas.At(5, 15 - 2) = {10, 20, 30, 255};
    second.useIconTexture = std::make_shared<Texture>(atlas);
    second.frontUVOffsets = {5, 2};
    materials.iconSize = 4;

    const auto cache = std::make_shared<MemoryStream>();
    materials.stream = cache;
    materials.Compile();
    // Copies, because the type's own data is cleared before the second compile.
    const TriangleData written = second.mTriangleData[FaceSlot::kFront];
    const LightData writtenSamples = second.mLightData[FaceSlot::kFront];

    // With mesh, icon texture and converted data gone, equal results after the next compile can
    // only come from the cache.
    source.GetComponent<MeshRenderer>()->mesh = nullptr;
    second.useIconTexture = nullptr;
    second.mTriangleData = {};
    second.mLightData = {};
    const auto container = std::make_shared<KVCommon::BinaryDataContainer>();
    container->mSerializedData = cache->Data();
    materials.serializedMaterials = container;
    materials.Compile();
    EXPECT_EQ(second.mTriangleData[FaceSlot::kFront].vertices, written.vertices);
    EXPECT_EQ(second.mTriangleData[FaceSlot::kFront].uvs, written.uvs);
    EXPECT_EQ(second.mLightData[FaceSlot::kFront].lightProbes, writtenSamples.lightProbes);
    EXPECT_EQ(second.iconTexture->ToImage(), Image(4, 4, {10, 20, 30, 255}));
    EXPECT_THAT(log.Problems(), IsEmpty());

    // Cuts the cache off within the second type: the first is kept, the rest is dropped and a
    // single problem is logged.
    container->mSerializedData.resize(cache->Length() * 2 / 3);
    materials.Compile();
    EXPECT_THAT(materials.blockTypes.All(), ElementsAre(&first)) << "the table stays as far as it got";
    EXPECT_EQ(log.Problems().size(), 1U);
}

TEST_F(MaterialsTest, ARayMeetsATriangleFromEitherSideWithinItsReach) {
    MeshBlock& type = AddType(1);
    materials.Compile();

    RaycastHit hit;
    ASSERT_TRUE(type.Raycast({{0.25f, 0.5f, 2}, Vector3::Back()}, hit, 3));
    EXPECT_EQ(hit.point, Vector3(0.25f, 0.5f, 0));
    // The ray travels the same way as the normal points, so it hits from behind; the normal is not
    // flipped to face it.
    EXPECT_EQ(hit.normal, Vector3::Back());
    // The first two components are the weights of the second and third vertex: 0.5 * (0, 1, 0) +
    // 0.25 * (1, 0, 0) gives the point. The third stays 0 instead of holding the first vertex's
    // 0.25.
    EXPECT_EQ(hit.barycentricCoordinate, Vector3(0.5f, 0.25f, 0));
    // The triangle is 2 away, so a reach of 1.9 falls short. Next, 0.75 + 0.5 exceeds 1 and misses
    // the triangle, and the last ray runs within its plane.
    EXPECT_FALSE(type.Raycast({{0.25f, 0.5f, 2}, Vector3::Back()}, hit, 1.9f));
    EXPECT_FALSE(type.Raycast({{0.75f, 0.5f, 2}, Vector3::Back()}, hit, 3));
    EXPECT_FALSE(type.Raycast({{-1, 0.25f, 0}, Vector3::Right()}, hit, 3));
    type.IgnoreRayCast = true;
    EXPECT_FALSE(type.Raycast({{0.25f, 0.5f, 2}, Vector3::Back()}, hit, 3));
}

TEST_F(MaterialsTest, ANewDatabaseTakesOverACompiledOneButNeverItself) {
    const Ref<MeshBlock> type = AddType(1);
    materials.Compile();
    const Ref<Materials> old = materials;

    const Ref<Materials> successor = AddDatabase();
    Step();
    EXPECT_FALSE(old);
    // The type was a child of the old database's node, so it survives only by being moved to the
    // successor before that node goes.
    ASSERT_TRUE(type);
    EXPECT_EQ(&Materials::Instance()->TypeOf(1), type.Get());
    EXPECT_TRUE(successor->instancedBlocks->Find("1/1"));

    successor->GetNode().DestroyNow();
    // Compile runs inside the callback while no other database is left, so the new one must not
    // take itself for the predecessor and destroy itself.
    const Ref<Node> early = root.AddChild("Early", [](Node& node) { node.AddComponent<Materials>().Compile(); });
    EXPECT_TRUE(early);
}

TEST_F(MaterialsTest, PermutationsCloneAWholeFamily) {
    auto& permutator = materials.GetNode().AddChild("Permutator").AddComponent<MaterialPermutator>();
    MeshBlock& original = AddType(10, 0, &permutator.GetNode());
    AddType(10, 1, &original.GetNode()).topUVOffsets = {1, 1};
    permutator.sourceMaterial = original.GetNode();
    // The first entry keeps its default id, which equals the source's; it is reported once and
    // skipped. Only the second produces clones.
    permutator.AddNewEntry();
    permutator.AddNewEntry();
    PermutationConfig& config = permutator.permutationList[1];
    config.baseBlockID = 11;
    config.baseUVOffset = {2, 3};
    config.relativeOffsets = true;

    permutator.GeneratePermutations();
    materials.Compile();
    EXPECT_THAT(materials.selectableIDs, ElementsAre(10, 1034, 11, 1035));
    // Relative offsets add up: (1, 1) + (2, 3) = (3, 4). The value 1035 is id 11 with variant 1,
    // so the nested child was cloned too.
    EXPECT_EQ(dynamic_cast<MeshBlock&>(materials.TypeOf(1035)).topUVOffsets, Vector2(3, 4));
    EXPECT_EQ(log.Count("has same block ID as source Material"), 1U);

    // The table refers to the clones, so it is emptied before they are removed.
    materials.Clear();
    permutator.RemovePermutations();
    materials.Compile();
    EXPECT_THAT(materials.selectableIDs, ElementsAre(10, 1034));
}

TEST(AttachmentPoints, TheNearestSideWinsAndTiesAreSettled) {
    // A side wins from 0.1 away but not from 0.2, where the result is InBlock. At the origin
    // Bottom beats Front, yet at (0.5, 0.1, 0.1) Front beats Bottom, so no single order of sides
    // settles every tie. Positions outside the unit cell count by their fraction: -3.05 becomes
    // 0.95, which is near Right.
    const std::pair<Vector3, Side> cases[] = {{{0, 0.5f, 0.5f}, Side::Left},       {{0.5f, 0.5f, 0.5f}, Side::InBlock},
                                              {{0.2f, 0.5f, 0.5f}, Side::InBlock}, {{0, 0, 0}, Side::Bottom},
                                              {{0.9f, 0.9f, 0.9f}, Side::Top},     {{0.5f, 0.1f, 0.1f}, Side::Front},
                                              {{-3.05f, 7.5f, -0.5f}, Side::Right}};
    for (const auto& [position, side] : cases) {
        EXPECT_EQ(BlockBase::GetAttachmentByHitPos(position), side) << position.x << " " << position.y;
    }
    using enum Side;
    // Sorted by distance: Bottom and Left at 0, Back and Front at 0.5, Top and Right at 1. InBlock
    // precedes the sides at 0.5.
    EXPECT_THAT(BlockBase::GetAttachmentsByHitPos({0, 0, 0.5f}).ValueList(),
                ElementsAre(Bottom, Left, InBlock, Back, Front, Top, Right));
}

} // namespace
