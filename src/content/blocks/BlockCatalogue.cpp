/*
 * Reads the block catalogue into the database of block types, and sets up a camera and a light for
 * icons. AddBlockCatalogue() loads the shared art, fills in the Materials component and hands one
 * Family per catalogue line to a FamilyBuilder; Compile() comes last, when the types are there. A
 * faulty line stops the loading, with its text in the error. SpawnableTemplates() reads the
 * finished database.
 */
#include "content/blocks/BlockCatalogue.h"

#include "content/blocks/BlockArt.h"
#include "content/blocks/FamilyBuilder.h"
#include "engine/core/Paths.h"
#include "engine/formats/Files.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ShaderValues.h"
#include "world/materials/BlockLayers.h"
#include "world/materials/Materials.h"

#include <nlohmann/json.hpp>

using namespace Engine;

namespace Brickvale {
namespace {

using Json = nlohmann::json;

/// Cutting the world to the table-top board slows every pixel down, so the block shader has it only while it is on.
class BoardClipSwitch final : public Component {
protected:
    // Runs in each frame, so that the keyword follows the global value, whoever sets that.
    void OnLateUpdate() override {
        static const ShaderProperty toggle("_ClipPlaneToggle");
        ShaderGlobals().SetKeyword("CLIP_TO_BOARD", ShaderGlobals().GetFloat(toggle) > 0);
    }
};

// Faces without a tile of their own fall back along a chain: top to side, bottom to top, front and
// second to side. With tile "a" and top "b" the bottom gets b, but the front gets a.
void ReadTiles(const Json& line, const BlockArt& art, Family& family) {
    const std::string side = line.value("tile", "clear");
    const std::string top = line.value("top", side);
    family.tiles.fill(art.Tile(side));
    family.tiles[FaceSlot::kTop] = art.Tile(top);
    family.tiles[FaceSlot::kBottom] = art.Tile(line.value("bottom", top));
    family.tiles[FaceSlot::kFront] = art.Tile(line.value("front", side));
    family.secondTile = art.Tile(line.value("second", side));
}

BlockBase::Category ReadCategory(const std::string& name) {
    using enum BlockBase::Category;
    static const std::map<std::string, BlockBase::Category> categories{
        {"cubic", Cubic}, {"light", Light}, {"vegetation", Vegetation}, {"decoration", Decoration}};
    if (!categories.contains(name)) {
        throw DataError(fmt::format("There is no category named \"{}\"", name));
    }
    return categories.at(name);
}

Family ReadFamily(const Json& line, const BlockArt& art) {
    Family family;
    family.id = line.at("id");
    if (family.id >= BlockValue::kIdCount) {
        throw DataError("The id is too large");
    }
    family.variant = line.value("variant", 0U);
    family.name = line.at("name");
    family.kind = line.value("kind", "cube");
    family.material = line.value("material", "opaque");
    family.walkSound = line.value("sound", "step_stone");
    family.light = Materials::HexToColor(line.value("light", "#000000"));
    family.isGenerated = line.value("generated", false);
    // Category, light loss and lift are written only if the line has them; otherwise the values
    // that Family starts with stand.
    if (line.contains("category")) {
        family.category = ReadCategory(line["category"]);
    }
    if (line.contains("lightLoss")) {
        family.lightLoss = line["lightLoss"].get<int>();
    }
    if (line.contains("lift")) {
        // A lift of 2 becomes the gravity (0, 2, 0), so positive values pull upwards.
        family.gravity = Vector3::Up() * line["lift"].get<float>();
    }
    ReadTiles(line, art, family);
    return family;
}

void AddFamilies(Node& database, const BlockTemplates::SharedArt& art) {
    const Json lines = Json::parse(ReadTextFile(AssetPath("catalogue/blocks.json")));
    FamilyBuilder builder(database, art);
    for (const Json& line : lines) {
        try {
            builder.Add(ReadFamily(line, *art));
        } catch (const std::exception& error) {
            // Errors of the JSON library and failed look-ups both end up here, so either kind
            // names the line at fault. What Finish() throws is not caught, and names none.
            throw DataError(fmt::format("{}, in this line of the block catalogue: {}", error.what(), line.dump()));
        }
    }
    builder.Finish();
}

void AddIconStudio(Materials& materials) {
    constexpr Vector3 kSubject(0, 0, 10);
    const Quaternion view = Quaternion::FromEuler(28, -35, 0);

    Node& cameraNode = materials.GetNode().AddChild("IconCamera");
    // The camera stands five units back along its view, which puts the subject halfway to the far
    // clip of 10.
    cameraNode.SetPose(kSubject - view * Vector3::Forward() * 5, view);
    auto& camera = cameraNode.AddComponent<Camera>();
    // The camera is disabled and the light's node is inactive, so neither takes part in drawing
    // the scene until someone turns to them through iconCam and iconLight.
    camera.SetEnabled(false);
    camera.orthographic = true;
    camera.orthographicSize = 0.86f;
    camera.farClip = 10;
    // The light gets the same mask below, so it shines on nothing but this layer.
    camera.cullingMask = MaskOf(kBlockUiLayer);
    camera.clearMode = ClearMode::Color;
    camera.backgroundColor = Color::Clear();
    camera.sceneEffects = false;
    materials.iconCam = camera;

    Node& lightNode = materials.GetNode().AddChild("IconLight");
    lightNode.SetActive(false);
    lightNode.SetRotation(Quaternion::FromEuler(50, -10, 0));
    materials.iconLight = lightNode.AddComponent<Light>();
    materials.iconLight->cullingMask = camera.cullingMask;
}

} // namespace

Materials& AddBlockCatalogue(Node& parent) {
    const auto art = std::make_shared<const BlockArt>();
    Node& node = parent.AddChild("Materials", [&](Node& database) {
        auto& materials = database.AddComponent<Materials>();
        materials.renderIcons = false;
        materials.iconAmbient = BlockTemplates::kAmbient;
        materials.mainPreviewMaterial = art->MaterialNamed("opaque");
        materials.materialLODs = {{art->MaterialNamed("leaves"), {art->MaterialNamed("opaque")}}};
        database.AddComponent<BoardClipSwitch>();
        AddIconStudio(materials);
        AddFamilies(database, art);
        // Has to follow AddFamilies(), whose types it compiles, and the settings above.
        materials.Compile();
    });
    return *node.GetComponent<Materials>();
}

std::vector<Template> SpawnableTemplates() {
    std::vector<Template> templates;
    if (const Materials* materials = Materials::Instance()) {
        for (const BlockBase* type : materials->blockTypes.All()) {
            // Only the first prefab of a tool counts. The result keeps the order of
            // blockTypes.All(), and is empty if there is no database.
            if (type->IsTool() && !type->chunkLocalPrefabs.empty()) {
                templates.push_back(type->chunkLocalPrefabs.front());
            }
        }
    }
    return templates;
}

} // namespace Brickvale
