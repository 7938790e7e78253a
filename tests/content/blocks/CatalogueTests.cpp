/*
 * Builds the whole block catalogue afresh for each test and checks it from three sides: the ids
 * and types it registers, the meshes and icons it produces, and the objects its blocks bring into
 * the scene. The tests walk either the id lists, resolving each value through TypeOf, or the full
 * list of block types. Where shapes or icons are compared, one entry is held against others of the
 * same catalogue, so no stored pictures are needed.
 */
#include "blocks/BlockAction.h"
#include "blocks/FusedTNT.h"
#include "content/blocks/BlockCatalogue.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "support/render/RenderTest.h"
#include "world/materials/Materials.h"

#include <gmock/gmock.h>

#include <set>

using namespace Brickvale;
using namespace Engine;
using testing::Contains;
using testing::IsEmpty;

namespace {

using Category = BlockBase::Category;

class CatalogueTest : public Testing::EngineTest {
protected:
    Materials& materials = AddBlockCatalogue(root);
};

TEST_F(CatalogueTest, CompilesWithoutComplaintAndBuildsItsPrototypes) {
    Step();
    EXPECT_THAT(log.Problems(), IsEmpty());
    EXPECT_FALSE(log.Contains("No light probe"));
    // One prototype per selectable id: a block that fails to build, or is built twice, shifts the
    // count.
    EXPECT_EQ(materials.instancedBlocks->ChildCount(), materials.selectableIDs.size());
}

TEST_F(CatalogueTest, HoldsTheValuesThatWorldsAndBeltsRelyOn) {
    for (const uint32_t value : {1,   3,    5,   7,   20,  47,  48,  50,  85,  89, 180, 183, 184,
                                 250, 1274, 275, 404, 414, 424, 425, 440, 700, 46, 768, 896}) {
        // Only presence is tested, so ids can be added or reordered freely, but none of these can
        // be dropped.
        EXPECT_THAT(materials.selectableIDs, Contains(value));
    }
    for (const uint32_t value :
         {2, 1026, 3, 4, 12, 9, 1033, 79, 80, 17, 186, 18, 185, 81, 543, 1567, 15903, 544, 518, 555, 556, 557}) {
        EXPECT_THAT(materials.generatorIDs, Contains(value));
    }
    // This goes through every generator id, not only those named above, so a newly added one is
    // held to the same rule.
    for (const uint32_t value : materials.generatorIDs) {
        const BlockBase& type = materials.TypeOf(value);
        EXPECT_TRUE(!type.EmitsLight && type.chunkLocalPrefabs.empty() && type.category != Category::Electrics)
            << value;
    }

    const BlockBase& air = materials.TypeOf(0);
    EXPECT_TRUE(!air.Solid && !air.IsCollider && air.IgnoreRayCast && air.mLightRedux == 0);
    EXPECT_TRUE(materials.TypeOf(89).EmitsLight);
    // The type found must carry the very value asked for, not that of another block standing in
    // for it.
    EXPECT_EQ(materials.TypeOf(1070).mValue, 1070U);
    // The projection turns each id into its category before counting, so this counts ids whose
    // type is Cubic.
    EXPECT_GE(std::ranges::count(materials.selectableIDs, Category::Cubic,
                                 [&](uint32_t value) { return materials.TypeOf(value).category; }),
              60);
}

/// A face in the wrong slot is hidden by the wrong neighbour, and one that is wound backwards is never seen.
TEST_F(CatalogueTest, EveryTurnedShapeKeepsItsFacesInTheRightSlots) {
    // The order is that of the slots: index 0 holds the left face and index 5 the top one.
    const std::array outwards{Vector3::Left(),    Vector3::Right(), Vector3::Back(),
                              Vector3::Forward(), Vector3::Down(),  Vector3::Up()};
    for (const BlockBase* type : materials.blockTypes.All()) {
        for (size_t slot = 0; slot < outwards.size(); ++slot) {
            const auto onSide = [&](Vector3 vertex) {
                // Blocks fill the cube from 0 to 1, so a face on the border lies exactly 0.5 from
                // the centre along its direction. For the right side a vertex at x = 1 gives 0.5,
                // and one at x = 0.9 gives 0.4 and fails. Exact comparison works because 0, 0.5
                // and 1 have exact float values.
                return Dot(vertex - Vector3::One() / 2, outwards[slot]) == 0.5f;
            };
            const auto looksOut = [&](Vector3 normal) { return Dot(normal, outwards[slot]) > 0.99f; };
            // A slot without vertices passes, since a shape may have no face on that side.
            ASSERT_TRUE(std::ranges::all_of(type->mTriangleData[slot].vertices, onSide) &&
                        std::ranges::all_of(type->mTriangleNormals[slot].n, looksOut))
                << type->GetNode().name << ", slot " << slot;
        }
    }
}

TEST_F(CatalogueTest, OffersItsToolsObjectsToTheNetwork) {
    std::set<std::string> names;
    for (const Template& source : SpawnableTemplates()) {
        names.insert(source.name);
    }
    // The whole set is compared, so an additional template fails just as a missing one does.
    EXPECT_EQ(names, (std::set<std::string>{"Firework", "FusedTNT"}));
}

TEST_F(CatalogueTest, ThePreviewOfTheLighterLightsNothing) {
    // The cast to a reference throws if block 961 is not a BlockAction, which fails the test here.
    const auto& lighter = dynamic_cast<BlockAction&>(materials.TypeOf(961));
    // Both ways of creating the object, with and without a position, must give something, and
    // neither may leave a FusedTNT in the scene.
    ASSERT_TRUE(lighter.CreateGameObject() && lighter.CreateGameObject(Vector3::Zero()));
    EXPECT_EQ(scene.FindComponent<FusedTNT>(), nullptr);
}

class IconTest : public Testing::RenderTest {
protected:
    Materials& materials = AddBlockCatalogue(root);
};

TEST_F(IconTest, EverySelectableTypeHasANameAndAnIconOfItsOwn) {
    constexpr int kColumns = 18;
    constexpr int kSide = 96;
    // Set before the first icon is asked for, so that the icons fit the 96-pixel cells of the
    // sheet.
    materials.iconSize = kSide;
    // Rounds down and adds one, so that a last, partly filled row has room: 60 icons need 4 rows.
    // An exact multiple such as 54 gets one blank row.
    const int rows = static_cast<int>(materials.selectableIDs.size()) / kColumns + 1;
    Image sheet(kColumns * kSide, rows * kSide);

    std::set<std::string> names;
    std::vector<Image> icons;
    for (const uint32_t value : materials.selectableIDs) {
        const std::string& name = materials.TypeOf(value).materialName;
        // Inserting a name a second time reports false, which is how a duplicate is caught.
        EXPECT_TRUE(!name.empty() && names.insert(name).second) << name;

        const std::shared_ptr<Texture> texture = materials.IconOf(value);
        ASSERT_TRUE(texture) << name;
        const Image icon = texture->ToImage();
        EXPECT_GT(std::ranges::count_if(icon.Pixels(), [](Color32 pixel) { return pixel.a > 0; }), kSide) << name;
        // Each icon is compared with all the earlier ones, pixel for pixel, so two blocks that
        // look alike fail even if their names differ.
        EXPECT_TRUE(std::ranges::find(icons, icon) == icons.end()) << name;

        const int index = static_cast<int>(icons.size());
        // Image rows count from the bottom, so the row is turned over to have the first icons at
        // the top. Icon 20 goes to column 2, x = 192, in the second row from the top.
        sheet.Paste(icon, index % kColumns * kSide, (rows - 1 - index / kColumns) * kSide);
        icons.push_back(icon);
    }
    EXPECT_THAT(log.Problems(), IsEmpty());
    Testing::SaveShot(sheet, "block_icons");
}

} // namespace

namespace {

const Template& SpawnableNamed(std::string_view name) {
    // Static, so that the returned reference outlives the call. The name has to be in the list, as
    // the result of the search is used directly.
    static const std::vector<Template> spawnables = SpawnableTemplates();
    return *std::ranges::find(spawnables, name, &Template::name);
}

/// Only sparks and sheep near the eye cost their draws.
TEST_F(CatalogueTest, FarSheepAreNotDrawnAndFarChargesDoNotSpark) {
    // The eye stands at the origin, so the positions below are also the distances from it: 50
    // against about 505 for the sheep, 4 against 40 for the charges.
    root.AddChild("Eye").AddComponent<Camera>().isMain = true;
    const auto types = materials.blockTypes.All();
    const auto sheepType = std::ranges::find_if(types, [](const BlockBase* type) {
        return !type->chunkLocalPrefabs.empty() && type->chunkLocalPrefabs[0].name == "Sheep";
    });
    ASSERT_NE(sheepType, types.end());
    const Template& sheep = (*sheepType)->chunkLocalPrefabs[0];
    Node& nearSheep = root.Instantiate(sheep, Vector3(50, 0, 0));
    Node& farSheep = root.Instantiate(sheep, Vector3(0, -500, 70));
    Node& nearCharge = root.Instantiate(SpawnableNamed("FusedTNT"), Vector3(0, 0, 4));
    Node& farCharge = root.Instantiate(SpawnableNamed("FusedTNT"), Vector3(0, 0, 40));
    // Gives the objects time to notice how far the eye is and the near charge time to start its
    // sparks.
    StepSeconds(0.5f);

    const auto drawn = [](const Node& node) {
        const auto parts = node.GetComponentsInChildren<MeshRenderer>();
        // The check for emptiness matters because all_of holds for an empty list, and a sheep
        // without any mesh would otherwise count as drawn.
        return std::ranges::all_of(parts, &MeshRenderer::IsEnabled) && !parts.empty();
    };
    const auto sparks = [](const Node& node) {
        return node.GetComponentsInChildren<ParticleSystem>().at(0)->IsEmitting();
    };
    EXPECT_TRUE(drawn(nearSheep));
    // Not even one part may be enabled. The near sheep comes from the same template and was just
    // shown to have parts, so this cannot pass for lack of them.
    EXPECT_FALSE(std::ranges::any_of(farSheep.GetComponentsInChildren<MeshRenderer>(), &MeshRenderer::IsEnabled));
    EXPECT_TRUE(sparks(nearCharge));
    EXPECT_FALSE(sparks(farCharge));
}

} // namespace

namespace {

/// Later stairs, slabs and slopes are copies of the first family of their kind, in their own tile, name and sound.
TEST_F(CatalogueTest, EveryStairSlabAndSlopeHasEveryShapeOfTheFirstInItsOwnLook) {
    // Collects the types that share one block id, in catalogue order. The comparison below goes by
    // index, so a copy must register its shapes in the same order as the original.
    const auto variantsOf = [&](uint32_t id) {
        std::vector<MeshBlock*> types;
        for (BlockBase* type : materials.blockTypes.All()) {
            if (type->mBlockID == id) {
                types.push_back(dynamic_cast<MeshBlock*>(type));
            }
        }
        return types;
    };
    // The first id of each range is the original and the eight after it are the copies, both ends
    // included: 405 to 412 are held against 404.
    for (const auto& [first, last] : {std::pair{404U, 412U}, {414U, 422U}, {424U, 432U}}) {
        const std::vector<MeshBlock*> originals = variantsOf(first);
        for (uint32_t id = first + 1; id <= last; ++id) {
            const std::vector<MeshBlock*> copies = variantsOf(id);
            // Stops the test on a mismatch, since the loop below uses one index for both lists.
            ASSERT_EQ(copies.size(), originals.size()) << id;
            EXPECT_NE(copies[0]->mMapColor, originals[0]->mMapColor) << id;
            for (size_t i = 0; i < copies.size(); ++i) {
                MeshBlock& copy = *copies[i];
                EXPECT_EQ(copy.mVariant, originals[i]->mVariant);
                EXPECT_EQ(copy.materialName, copies[0]->materialName);
                EXPECT_THAT(copy.GetNode().name, testing::StartsWith(copy.materialName));
                EXPECT_NE(copy.UVOffsets(0), originals[i]->UVOffsets(0)) << copy.GetNode().name;
                for (int slot = 0; slot < FaceSlot::kCount; ++slot) {
                    // A copy wears one tile on all its faces, so each slot is compared with slot
                    // 0, which was just shown to differ from the original's.
                    EXPECT_EQ(copy.UVOffsets(slot), copy.UVOffsets(0)) << copy.GetNode().name;
                    EXPECT_EQ(copy.mTriangleData[slot].vertices, originals[i]->mTriangleData[slot].vertices);
                }
            }
        }
    }
    // The last ids of the stairs and of the slopes show that names and sounds reach the end of
    // each range.
    EXPECT_EQ(materials.TypeOf(412).materialName, "Marble Stairs");
    EXPECT_EQ(materials.TypeOf(432).walkSound, "step_grass");
}

} // namespace
