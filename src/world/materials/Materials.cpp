/*
 * Builds the tables that turn a block value into its type, material, icon and prototype model.
 * `Compile` empties the old tables, walks the node tree for light probes and then for block types,
 * registers each type it meets and finally lists the values on offer. Prototypes are made from
 * that list, so they come later, in `OnStart`. A database that finds a compiled one in its scene
 * takes over the other's tables and block objects instead of compiling. The tables hold plain
 * pointers into the node tree, so the block objects must live as long as the tables do.
 */
#include "world/materials/Materials.h"

#include "engine/core/Scene.h"
#include "engine/render/Drawable.h"
#include "engine/render/ShaderValues.h"
#include "engine/render/Texture.h"
#include "foundation/BinaryDataContainer.h"
#include "world/materials/BlockLayers.h"
#include "world/materials/LightProbe.h"
#include "world/materials/MeshBlock.h"

#include <charconv>
#include <chrono>

using namespace Engine;

namespace Brickvale {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::array<std::string_view, Materials::kInkCount> kInks{
    "#FFFFFF", "#993333", "#667F33", "#664C33", "#334CB2", "#7F3FB2", "#5BD3C5", "#999999",
    "#4C4C4C", "#F27FA5", "#7FCC19", "#E5E533", "#6699D8", "#B24CD8", "#D87F33", "#191919"};

/// A type with more vertices is reported, and drawn all the same.
constexpr size_t kAdvisedVertexCount = 1024;

int64_t MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

/// Of everything that is drawn at or below `model`.
Bounds CombinedBounds(const Node& model) {
    // Empty until the first part is met, because starting from a default `Bounds` would draw that
    // box into the result. A model without drawables still gets the default.
    std::optional<Bounds> all;
    for (Drawable* part : model.GetComponentsInChildren<Drawable>(Inactive::Include)) {
        const Bounds bounds = part->WorldBounds();
        all = all.value_or(bounds);
        all->Include(bounds);
    }
    return all.value_or(Bounds());
}

} // namespace

void Materials::OnCreate() {
    for (Materials* other : GetScene().FindComponents<Materials>()) {
        if (other != this && other->Compiled()) {
            TakeOver(*other);
            return;
        }
    }
    if (autoCompile && !Compiled()) {
        Compile();
    }
}

void Materials::OnStart() {
    CreateMaterialPrototypes();
}

// Takes the result of an earlier compilation without compiling again, so `MaterialsReady` is not
// raised here. The old prototypes go first, or they would move over with the block objects; this
// database makes its own in `OnStart`.
void Materials::TakeOver(Materials& other) {
    if (other.instancedBlocks) {
        other.instancedBlocks->DestroyNow();
    }
    // The tables point into the block objects, so those must outlive the database that they came with.
    for (Node* child : other.GetNode().Children()) {
        child->SetParent(GetNode());
    }
    mLPC = std::move(other.mLPC);
    blockTypes = std::move(other.blockTypes);
    mMaterialsDB = std::move(other.mMaterialsDB);
    blockMaterials = std::move(other.blockMaterials);
    selectableIDs = std::move(other.selectableIDs);
    generatorIDs = std::move(other.generatorIDs);
    CreatePalette();
    mCompiled = true;
    // Only now, when its children have moved out and its tables are taken, can the old node go
    // without pulling block objects down with it.
    other.GetNode().DestroyNow();
    MakeInstance();
}

void Materials::Compile() {
    // The cache takes the place of any stream set by the caller. Without a cache, the caller's
    // stream stays and is used.
    if (serializedMaterials) {
        stream = std::make_shared<MemoryStream>(MemoryStream::ReadOnly(serializedMaterials->mSerializedData));
    }
    Log::Info("Start Compiling Materials{}", serializedMaterials ? " With Proxy" : "");
    Clear();
    const Clock::time_point start = Clock::now();
    CreatePalette();

    MeshBlock::maxIndexVertRatio = 1;
    // Set before the walk, so code that asks `Compiled` while the types are being compiled already
    // gets true.
    mCompiled = true;
    Guarded("Compiling the block types", [this] {
        // The probes come first, so that `mLPC` is complete before the first type is compiled.
        GetLightProbesFromTransform(GetNode());
        GetMaterialFromTransform(GetNode());
    });
    Log::Info("Max Index Vert Ratio : {}", MeshBlock::maxIndexVertRatio);

    const size_t count = ListOfferedValues();
    Log::Info("Material Compilation Time : {}  Count : {}", MillisecondsSince(start), count);
    stream = nullptr;
    // Raised last, when the lists are filled and the stream has been let go.
    MaterialsReady.Raise();
}

void Materials::Clear() {
    Log::Info("Clear Materials");
    // The block objects outlive the tables. An icon left on them would make `IconOf` return the
    // old picture after the next compilation. This has to happen while the table still knows the
    // types.
    for (BlockBase* type : blockTypes.All()) {
        type->iconTexture = nullptr;
    }
    blockTypes = {};
    mLPC.clear();
    mMaterialsDB.clear();
    blockMaterials.clear();
    selectableIDs.clear();
    generatorIDs.clear();
    mCompiled = false;
    if (instancedBlocks) {
        instancedBlocks->DestroyNow();
    }
}

void Materials::CreatePalette() {
    // An ink index has eight bits, so 256 entries cover each one a cell can hold; those from 16 on
    // stay white.
    inkColors.assign(kPaletteSize, Color::White());
    std::ranges::transform(kInks, inkColors.begin(), HexToColor);

    Image palette(kPaletteSize, 1);
    std::ranges::transform(inkColors, palette.Pixels().begin(), ToColor32);
    // Point filtering keeps neighbouring inks from blending into each other.
    colorPalette = std::make_shared<Texture>(palette, TextureSettings{.filter = TextureFilter::Point});
    ShaderGlobals().SetTexture("_ColorPalette", colorPalette);
}

void Materials::GetLightProbesFromTransform(Node& root) {
    // The nodes' own flags count, so that a database can be compiled while its scene is still being built.
    for (Node* child : root.Children()) {
        // An inactive node hides its whole branch, whatever the flags below it say.
        if (!child->IsActive()) {
            continue;
        }
        GetLightProbesFromTransform(*child);
        const auto* collection = child->GetComponent<LightProbeCollection>();
        if (!collection) {
            continue;
        }
        if (!collection->sourceMeshTransform) {
            Log::Error("LPC : {} sourceMeshTransform is null", child->name);
            continue;
        }
        // Starts an empty list even if the mesh has one already, so the last collection visited
        // for a mesh wins. Nested collections are visited before the one around them.
        std::vector<const LightProbe*>& probes = mLPC[collection->sourceMeshTransform] = {};
        // The active flag is not looked at here: probes on inactive children count too.
        for (const Node* holder : child->Children()) {
            if (const auto* probe = holder->GetComponent<LightProbe>()) {
                probes.push_back(probe);
            }
        }
    }
}

void Materials::GetMaterialFromTransform(Node& parent) {
    for (Node* child : parent.Children()) {
        if (!child->IsActive()) {
            continue;
        }
        // Children are registered before their parent. If both claim the same value, the parent
        // comes later and keeps it.
        GetMaterialFromTransform(*child);
        if (auto* type = child->GetComponent<BlockBase>()) {
            Register(*type);
        }
    }
}

void Materials::Register(BlockBase& type) {
    if (!type.blockMaterial) {
        Log::Error("No BlockMaterial assigned for Material : {} - GameObject : {}", type.materialName,
                   type.GetNode().name);
        return;
    }
    // The index is assigned before the type compiles, so it is already valid during that step.
    type.materialIndex = RegisterMaterial(type.blockMaterial);
    type.Compile();
    // `BlockTable::Set` only asserts this limit. The table ends at 2097152, so variant 2047 is the
    // last that fits for any id. The exception leaves the whole tree walk, and the types not yet
    // reached stay unregistered.
    if (type.mValue >= MAXMATERIALS) {
        throw DataError(fmt::format("The block value of {} lies beyond the table", type.materialName));
    }

    size_t vertices = 0;
    for (const TriangleData& data : type.mTriangleData) {
        vertices += data.vertices.size();
    }
    if (vertices > kAdvisedVertexCount) {
        Log::Error("{} contains more vertices that safety buffer can handle ({}/{}).", type.materialName, vertices,
                   kAdvisedVertexCount);
    }

    // The clash is only reported; the newcomer still replaces the earlier type.
    if (const BlockBase* previous = blockTypes.Find(type.mValue)) {
        Log::Error("Material {} with ID : {} overwrites existing Material {}", type.materialName, type.mBlockID,
                   previous->materialName);
    }
    blockTypes.Set(type.mValue, type);
    if (renderIcons) {
        CreateIcon(type);
    }
}

// A material met before keeps its index. A new one gets the current count, so with two registered
// it becomes 2, matching its place in `blockMaterials`. Without `supportMultiMaterial` only the
// first is stored, and the others map to 0.
int Materials::RegisterMaterial(const std::shared_ptr<Material>& material) {
    const bool getsOwnIndex = supportMultiMaterial || blockMaterials.empty();
    const auto [entry, isNew] = mMaterialsDB.emplace(material.get(), getsOwnIndex ? MaterialCount() : 0);
    if (isNew && getsOwnIndex) {
        blockMaterials.push_back(material);
    }
    return entry->second;
}

bool Materials::IsOffered(const BlockBase& type) const {
    return type.selectableMaterial && (!type.editorOnly || EditorMode);
}

// Does nothing for a type that is not a mesh block or not on offer. A failure is logged and leaves
// the compilation running.
void Materials::CreateIcon(BlockBase& type) {
    auto* meshBlock = dynamic_cast<MeshBlock*>(&type);
    if (!meshBlock || !IsOffered(type)) {
        return;
    }
    try {
        meshBlock->CreateIconTexture();
    } catch (const std::exception& error) {
        Log::Error("Icon creation error in : {} -> {}", type.GetNode().name, error.what());
        return;
    }
    // Lends the icon to variant 0 of the same id if that has none: an icon drawn for 1070 also
    // serves 46. `IconOf` relies on this for plain ids that are not offered.
    if (BlockBase* plain = blockTypes.Find(type.mBlockID); plain && !plain->iconTexture) {
        plain->iconTexture = type.iconTexture;
    }
}

std::shared_ptr<Texture> Materials::IconOf(uint32_t value) {
    BlockBase& type = TypeOf(value);
    if (!type.iconTexture) {
        // A plain id that is not offered itself shows the icon of a variant that is.
        const auto offered = std::ranges::find(selectableIDs, type.mValue, BlockValue::IdOf);
        // The search compares bare ids with the full value, so only a value below 1024 can find a
        // variant. If 46 is not offered but 1070 is, drawing 1070 fills the icon of 46 as well.
        // With no match, `CreateIcon` gets the unoffered type and returns without drawing.
        CreateIcon(IsOffered(type) || offered == selectableIDs.end() ? type : TypeOf(*offered));
    }
    return type.iconTexture;
}

// Appends to both lists, so they must be empty beforehand, as `Clear` leaves them. The returned
// count leaves out the fallback type.
size_t Materials::ListOfferedValues() {
    std::vector<BlockBase*> types = blockTypes.All();
    std::erase(types, blockTypes.Find(BlockValue::kFallback));
    // The sort must be stable: the types arrive by id and variant, and that order has to survive
    // within each category.
    std::ranges::stable_sort(types, {}, &BlockBase::category);
    for (const BlockBase* type : types) {
        if (IsOffered(*type)) {
            selectableIDs.push_back(type->mValue);
        }
        if (type->generatorMaterial) {
            generatorIDs.push_back(type->mValue);
        }
    }
    return types.size();
}

void Materials::CreateMaterialPrototypes() {
    Log::Info("Start Creating Material Prototypes");
    const Clock::time_point start = Clock::now();
    if (instancedBlocks) {
        instancedBlocks->DestroyNow();
    }
    instancedBlocks = GetNode().AddChild("InstancedBlocks");
    for (const uint32_t value : selectableIDs) {
        Guarded("Creating a block prototype", [&] { CreatePrototype(value); });
    }
    Log::Info("Prototype Creation Time : {}", MillisecondsSince(start));
}

Node* Materials::CreatePrototypeModel(const BlockBase& type) const {
    const auto* meshBlock = dynamic_cast<const MeshBlock*>(&type);
    if (!meshBlock || !type.alternativeIconMesh) {
        return type.CreateGameObject();
    }
    Node& model = meshBlock->CloneAlternativeIconMesh();
    model.SetPosition(Vector3::Zero());
    meshBlock->EncodeModel(model);
    return &model;
}

void Materials::CreatePrototype(uint32_t value) {
    const BlockBase& type = TypeOf(value);
    Node* model = CreatePrototypeModel(type);
    // A type may have no model; it then simply gets no prototype.
    if (!model) {
        return;
    }
    model->name = std::to_string(value);
    // Scaled before measuring, so that the bounds used for centring have the final size.
    model->SetLocalScale(type.instancedScaleFactor);
    model->SetLayer(kEntitiesLayer);
    const Bounds bounds = CombinedBounds(*model);

    Node& holder = instancedBlocks->AddChild(model->name);
    // The holder is switched off rather than the model, which keeps its own active flag.
    holder.SetActive(false);
    model->SetParent(holder, Keep::LocalPose);
    // For a model measured at the origin, this puts the middle of its base on the holder's origin,
    // before rotation. Bounds centred on x = 0.5 with their bottom at y = -0.25 give x = -0.5 and
    // y = 0.25.
    model->SetLocalPosition({-bounds.Center().x, -bounds.min.y, -bounds.Center().z});
    model->SetLocalRotation(type.GetNode().LocalRotation());
}

const std::shared_ptr<Material>& Materials::GetRealtimeMaterial(const std::shared_ptr<Material>& origMat) const {
    return blockMaterials[mMaterialsDB.at(origMat.get())];
}

const Materials::MaterialList* Materials::GetMaterialLODs(const std::shared_ptr<Material>& mat) const {
    const auto entry = std::ranges::find(materialLODs, mat, &MaterialLODs::LOD0);
    return entry != materialLODs.end() ? &entry->lodLevels : nullptr;
}

int Materials::StandInIndex(int materialIndex) const {
    if (materialIndex < 0 || materialIndex >= MaterialCount()) {
        return materialIndex;
    }
    const MaterialList* standIns = GetMaterialLODs(blockMaterials[static_cast<size_t>(materialIndex)]);
    if (!standIns || standIns->empty()) {
        return materialIndex;
    }
    const auto found = mMaterialsDB.find(standIns->front().get());
    return found != mMaterialsDB.end() ? found->second : materialIndex;
}

// Spaces are removed, so "Oak Planks" gives "MAT_OakPlanks". A value without a type gives the key
// of the fallback type.
std::string Materials::GetMaterialKeyName(uint32_t valueID) const {
    std::string key = "MAT_" + TypeOf(valueID).materialName;
    std::erase(key, ' ');
    return key;
}

Color Materials::HexToColor(std::string_view hex) {
    std::string digits(hex);
    std::erase(digits, '#');
    for (size_t prefix = digits.find("0x"); prefix != std::string::npos; prefix = digits.find("0x")) {
        digits.erase(prefix, 2);
    }
    // Six digits mean an opaque colour: "#993333" becomes 993333FF, which splits into 993333 and
    // an alpha of 255 / 255 = 1.
    if (digits.size() == 6) {
        digits += "FF";
    }

    uint32_t rgba = 0;
    const char* end = digits.data() + digits.size();
    // Eight hex digits just fit 32 bits, so the number cannot overflow. Parsing must also reach
    // the end, which rejects text such as "12345G78".
    if (digits.size() != 8 || std::from_chars(digits.data(), end, rgba, 16).ptr != end) {
        throw DataError(fmt::format("Not a colour: {}", hex));
    }
    return Color::FromHex(rgba >> 8, static_cast<float>(rgba & 0xFF) / 255);
}

} // namespace Brickvale
