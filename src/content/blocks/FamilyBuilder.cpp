/*
 * Turns each `Family` of the catalogue into block types, one node with a `MeshBlock` per variant.
 * `Add` either queues the family as a recoloured copy of an earlier one or sets `mFamily`,
 * `mFamilyNode` and `mMapColor` and calls the method for its kind. Those methods read that shared
 * state, so they work only from within `Add`. They follow one order: `AddType` fills in defaults,
 * `SetShape` or `MakeCube` gives the mesh, `MakeOpen` or `MakePassable` sets what it lets through,
 * and exceptions come last, since later steps overwrite earlier ones. `Finish` generates the
 * queued copies and has to follow the last `Add`.
 */
#include "content/blocks/FamilyBuilder.h"

#include "blocks/Decal.h"
#include "blocks/Door.h"
#include "blocks/Facing.h"
#include "blocks/Fence.h"
#include "blocks/InkTool.h"
#include "blocks/Items.h"
#include "blocks/Lighter.h"
#include "blocks/PickAxe.h"
#include "blocks/Stair.h"
#include "blocks/Torch.h"
#include "blocks/WaterBlock.h"
#include "blocks/circuits/CircuitDevices.h"
#include "content/blocks/BlockArt.h"
#include "world/materials/MaterialPermutator.h"
#include "world/materials/Materials.h"

using namespace Engine;

namespace Brickvale {
namespace {

using Direction = Facing::Direction;
using Side = BlockBase::AttachmentPoint;
using BlockShapes::FenceStyle;
using BlockShapes::Step;

/// The light that stairs, slabs and furniture swallow: enough for a soft shadow round them, and for a roof to shade.
constexpr int kPartialLightLoss = 2;
constexpr float kLeafSway = 0.25f;
/// A path leads over the top of such a block.
constexpr Vector3 kOverTheTop(0.5f, 1, 0.5f);

// `Up` has to stay last: `AddFacingCube` and `AddChair` drop the final entry to get the five
// directions they support.
constexpr std::array kDirections{Direction::Down, Direction::Forward, Direction::Right,
                                 Direction::Left, Direction::Back,    Direction::Up};

Quaternion Yaw(float degrees) {
    return Quaternion::FromEuler(0, degrees, 0);
}

/// From +z to the heading that has this code.
Quaternion TurnTo(const HeadingCodes& codes, uint32_t code) {
    // A code that is none of right, back or left gets no turn. That covers forward, and also
    // `Down` and `Up` when the other overload passes them in.
    return Yaw(code == codes.right ? 90 : (code == codes.back ? 180 : (code == codes.left ? 270 : 0)));
}

Quaternion TurnTo(Direction direction) {
    // These numbers have to agree with the values of `Facing::Direction`, because the enum is cast
    // and compared with them.
    constexpr HeadingCodes kCodes{.forward = 1, .right = 2, .left = 3, .back = 4};
    return TurnTo(kCodes, static_cast<uint32_t>(direction));
}

// Finds the slot that `slot` faces after the turn by comparing normals. Rounding removes the small
// errors of the quaternion. The search ends only at a match, so the turn must be made of quarter
// turns: 45 degrees about y would take +z to (0.71, 0, 0.71), rounded to (1, 0, 1), which is no
// side of a cube.
int TurnedSlot(int slot, Quaternion turn) {
    int turned = 0;
    while (NormalOfSlot(turned) != Round(turn * NormalOfSlot(slot))) {
        ++turned;
    }
    return turned;
}

// Leaves top and bottom alone. Call it after `SetShape` or `MakeCube`, which write the tiles of
// all slots.
void SetSideTiles(MeshBlock& type, Vector2 tile) {
    type.leftUVOffsets = type.rightUVOffsets = type.frontUVOffsets = type.backUVOffsets = type.centerUVOffsets = tile;
}

/// The kinds with many families of one shape.
bool IsPermutable(const std::string& kind) {
    return kind == "stairs" || kind == "slab" || kind == "slope";
}

// A permutation carries a single `baseUVOffset`, so a family with different tiles on its sides
// cannot be made as one.
bool HasOneTile(const Family& family) {
    return std::ranges::all_of(family.tiles, [&](Vector2 tile) { return tile == family.tiles[0]; });
}

/// All but the name, the tile and the sound.
bool DiffersOnlyInLook(const Family& a, const Family& b) {
    // `Permute` passes on no light, category, light loss, gravity or variant, so a family that
    // differs in one of them has to be built in full. `secondTile` need not be compared: it is
    // read for pillars and doors, which are not permutable.
    return a.kind == b.kind && a.variant == b.variant && a.material == b.material && a.light == b.light &&
           a.category == b.category && a.lightLoss == b.lightLoss && a.gravity == b.gravity &&
           a.isGenerated == b.isGenerated && HasOneTile(a) && HasOneTile(b);
}

} // namespace

FamilyBuilder::FamilyBuilder(Node& database, BlockTemplates::SharedArt art)
    : mDatabase(database), mShapeRoot(database.AddChild("Shapes")), mArt(std::move(art)) {}

void FamilyBuilder::Add(const Family& family) {
    using Builder = std::function<void(FamilyBuilder&)>;
    // Built once and shared by all builders, so the entries hold no builder of their own but are
    // handed one as `self`.
    static const std::map<std::string, Builder> kinds{
        {"air", &FamilyBuilder::AddAir},
        {"cube", &FamilyBuilder::AddCube},
        {"lit tnt", &FamilyBuilder::AddLitTnt},
        {"plant", &FamilyBuilder::AddPlant},
        {"water", &FamilyBuilder::AddWater},
        {"launcher", &FamilyBuilder::AddLauncher},
        {"log", &FamilyBuilder::AddLog},
        {"pillar", &FamilyBuilder::AddPillar},
        {"facing cube", &FamilyBuilder::AddFacingCube},
        {"chair", &FamilyBuilder::AddChair},
        {"table", &FamilyBuilder::AddTable},
        {"slab", &FamilyBuilder::AddSlab},
        {"stairs", [](FamilyBuilder& self) { self.AddSteps(Category::Stair); }},
        {"slope", [](FamilyBuilder& self) { self.AddSteps(Category::Slope); }},
        {"door", &FamilyBuilder::AddDoor},
        {"fence", [](FamilyBuilder& self) { self.AddFence(FenceStyle::Rails); }},
        {"wall", [](FamilyBuilder& self) { self.AddFence(FenceStyle::Wall); }},
        {"pane", [](FamilyBuilder& self) { self.AddFence(FenceStyle::Pane); }},
        {"torch", &FamilyBuilder::AddTorch},
        {"decal", &FamilyBuilder::AddDecal},
        {"wire", &FamilyBuilder::AddWire},
        {"switch", &FamilyBuilder::AddSwitch},
        {"bulb", &FamilyBuilder::AddBulb},
        {"sensor", &FamilyBuilder::AddSensor},
        {"inks", &FamilyBuilder::AddInks},
        {"pickaxe", &FamilyBuilder::AddPickAxe},
        {"lighter", &FamilyBuilder::AddLighter},
        {"firework", &FamilyBuilder::AddFirework},
        {"sheep", &FamilyBuilder::AddSheep}};

    const auto kind = kinds.find(family.kind);
    if (kind == kinds.end()) {
        // Thrown before any node or field has changed.
        throw DataError(fmt::format("There is no kind of block named \"{}\"", family.kind));
    }
    // A queued family gets no nodes yet; they appear in `Finish`.
    if (Permute(family)) {
        return;
    }
    // Points at the caller's object and is meant for this call alone. What `Finish` needs later,
    // the source and the copies, is stored by value.
    mFamily = &family;
    // The first family of a permutable kind with a single tile becomes the source for its kind.
    // Later ones that match it are queued by `Permute`, and those that do not are built like any
    // other family, as the kind already has its source.
    if (IsPermutable(family.kind) && HasOneTile(family) && !mPermutedKinds.contains(family.kind)) {
        Node& node = mDatabase.AddChild(family.kind + " families");
        mFamilyNode = &node.AddChild(family.name);
        auto& permutator = node.AddComponent<MaterialPermutator>();
        // The source node is still empty here. The kind's method fills it below, and the
        // permutator is not run before `Finish`.
        permutator.sourceMaterial = *mFamilyNode;
        mPermutedKinds[family.kind] = {family, &permutator, {}};
    } else {
        mFamilyNode = &mDatabase.AddChild(family.name);
    }
    // Set before the kind's method runs, because `Describe` copies it to each type.
    mMapColor = mArt->MeanColor(family.tiles[FaceSlot::kTop]);
    kind->second(*this);
}

// Returns false, with nothing changed, if the kind has no source yet or the family differs from it
// in more than its look. The caller then builds it in full.
bool FamilyBuilder::Permute(const Family& family) {
    const auto kind = mPermutedKinds.find(family.kind);
    if (kind == mPermutedKinds.end() || !DiffersOnlyInLook(kind->second.source, family)) {
        return false;
    }
    PermutationConfig& config = kind->second.permutator->permutationList.emplace_back();
    config.materialName = family.name;
    config.baseBlockID = family.id;
    config.blockMaterial = mArt->MaterialNamed(family.material);
    config.walkSound = family.walkSound;
    // Any slot would do, as `DiffersOnlyInLook` has checked that all tiles are the same.
    config.baseUVOffset = family.tiles[0];
    config.useOffsets = true;
    // Kept because `FinishCopies` needs the name and the tile once the nodes exist.
    kind->second.copies.push_back(family);
    return true;
}

// The permutations have to be generated first, since `FinishCopies` looks for their nodes. A
// family queued after this call would stay without types.
void FamilyBuilder::Finish() {
    for (const auto& [name, kind] : mPermutedKinds) {
        kind.permutator->GeneratePermutations();
        FinishCopies(kind);
    }
}

/// The permutator leaves the source's names on the variants, and its colour on the map.
void FamilyBuilder::FinishCopies(const PermutedKind& kind) const {
    const std::vector<Node*> children = kind.permutator->GetNode().Children();
    for (const Family& family : kind.copies) {
        // Found by name, and the first match wins, so the families of a kind need different names.
        const auto copy = std::ranges::find(children, family.name, &Node::name);
        BV_ASSERT(copy != children.end());
        const Color mapColor = mArt->MeanColor(family.tiles[0]);
        for (MeshBlock* type : (*copy)->GetComponentsInChildren<MeshBlock>(Inactive::Include)) {
            type->mMapColor = mapColor;
            std::string& typeName = type->GetNode().name;
            // Swaps the name in front and keeps the rest: with source "Oak stairs" and copy "Birch
            // stairs", the node "Oak stairs 12" becomes "Birch stairs 12". The `min` keeps
            // `substr` from throwing if a node's name is shorter than the source's.
            typeName = family.name + typeName.substr(std::min(typeName.size(), kind.source.name.size()));
        }
    }
}

// Adds a node named after the family and variant, and fills the component with defaults. Callers
// change what is special about their kind on the returned reference.
template <class T>
T& FamilyBuilder::AddType(uint32_t variant, Category category) {
    auto& type = mFamilyNode->AddChild(fmt::format("{} {}", mFamily->name, variant)).AddComponent<T>();
    Describe(type, variant, category);
    return type;
}

void FamilyBuilder::Describe(MeshBlock& type, uint32_t variant, Category category) const {
    const Family& family = *mFamily;
    type.mBlockID = family.id;
    // `variant` counts from the family's own first variant. With a family variant of 8, an
    // argument of 2 gives block variant 10, while the checks for 0 below still mean the first type
    // of the family.
    type.mVariant = family.variant + variant;
    type.materialName = family.name;
    // A category given by the family wins over the one the kind suggests.
    type.category = family.category.value_or(category);
    // One entry per family in the picker by default. Kinds whose best example is another variant,
    // such as fences and circuit devices, set this again.
    type.selectableMaterial = variant == 0 && family.id != BlockValue::kFallback;
    type.generatorMaterial = family.isGenerated && variant == 0;
    type.pipetteExact = true;
    type.stainable = true;
    type.blockMaterial = type.meshPreviewMaterial = mArt->MaterialNamed(family.material);
    type.walkSound = family.walkSound;
    // Without a value in the family, the component keeps its own default.
    type.gravity = family.gravity.value_or(type.gravity);
    type.mLightColor = family.light;
    type.unLit = family.light != Color::Black();
    type.mMapColor = mMapColor;
    type.useOffsets = true;
    // The tiles as they are for an unturned block. `SetShape` writes them again to suit its turn.
    for (int slot = 0; slot < FaceSlot::kCount; ++slot) {
        type.UVOffsets(slot) = family.tiles[slot];
    }
}

// Gives the type a shape that is modelled once per name and shared. `model` runs only when the
// name is new, so the name has to cover everything that changes the geometry, or a type gets the
// mesh of another. The turn is not part of the shape, and so needs no place in the name. Call this
// once per type, as the wind entries are appended.
void FamilyBuilder::SetShape(MeshBlock& type, const std::string& name, const Model& model, Quaternion turn) {
    if (!mShapes.contains(name)) {
        mShapes[name] = model().Build(mShapeRoot.AddChild(name));
    }
    const Shape& shape = mShapes[name];

    type.GetNode().SetLocalRotation(turn);
    for (int slot = 0; slot < FaceSlot::kCount; ++slot) {
        // Goes backwards from a side of the cell to the side of the model that ends up there. With
        // a turn of 90 degrees about y, which takes +z to +x, the slot facing +x gets the part and
        // tile modelled at +z.
        const int modelled = TurnedSlot(slot, Inverse(turn));
        const Shape::Slot& part = shape.slots[modelled];
        type.UVOffsets(slot) = mFamily->tiles[modelled];
        // A shape may have nothing in a slot; the type's source mesh is then left as it was.
        if (part.source) {
            type.SourceMeshes(slot) = {part.source};
            type.windOverride.insert(type.windOverride.end(), part.wind.begin(), part.wind.end());
        }
    }
}

void FamilyBuilder::MakeOpen(MeshBlock& type, int lightLoss) const {
    type.Solid = false;
    // The family's own light loss wins over the kind's.
    type.mLightRedux = mFamily->lightLoss.value_or(lightLoss);
}

// Leaves `IsBlocking` alone; water and the launcher set it themselves afterwards.
void FamilyBuilder::MakePassable(MeshBlock& type) const {
    MakeOpen(type, 0);
    type.IsCollider = false;
}

// Leaves need a shape name of their own, because the sway is part of the model. An opaque cube
// keeps the component's defaults for solidity, while other materials are opened: leaves take 1 of
// the light, the rest 0, unless the family says otherwise.
void FamilyBuilder::MakeCube(MeshBlock& type, Quaternion turn) {
    const bool sways = mFamily->material == "leaves";
    SetShape(
        type, sways ? "Leaves" : "Cube", [=] { return BlockShapes::Cube(sways ? kLeafSway : 0); }, turn);
    if (mFamily->material != "opaque") {
        MakeOpen(type, sways ? 1 : 0);
        type.SolidSameID = true;
    }
}

void FamilyBuilder::AddAir() {
    auto& air = AddType<MeshBlock>(0, Category::Air);
    MakePassable(air);
    air.IgnoreRayCast = true;
    air.selectableMaterial = false;
}

void FamilyBuilder::AddCube() {
    const bool glows = mFamily->light != Color::Black();
    // Only the chosen branch runs, so a single type is added; a family with any light gets a
    // `LightBlock`.
    MakeCube(glows ? AddType<LightBlock>(0, Category::Light) : AddType<MeshBlock>(0, Category::Cubic));
}

void FamilyBuilder::AddLitTnt() {
    auto& tnt = AddType<MeshBlock>(0, Category::Cubic);
    MakeCube(tnt);
    // Reached by lighting a charge, so it is kept out of the picker, though its variant is 0.
    tnt.selectableMaterial = false;
    tnt.pipetteExact = false;
    tnt.chunkLocalPrefabs = {BlockTemplates::Explosion()};
}

void FamilyBuilder::AddPlant() {
    auto& plant = AddType<MeshBlock>(0, Category::Vegetation);
    SetShape(plant, "Plant", BlockShapes::Plant);
    MakePassable(plant);
    plant.RequiredAttach = Side::Bottom;
}

void FamilyBuilder::AddWater() {
    // Variant 0 is a full cube, the other a separate surface shape.
    for (const uint32_t variant : {0U, WaterBlock::kSurfaceVariant}) {
        auto& water = AddType<WaterBlock>(variant, Category::Fluid);
        if (variant == WaterBlock::kSurfaceVariant) {
            SetShape(water, "Water surface", BlockShapes::WaterSurface);
        } else {
            MakeCube(water);
        }
        // Comes after `MakeCube`, whose `MakeOpen` may have set another light loss, and before
        // `IsBlocking`.
        MakePassable(water);
        water.SolidSameID = true;
        water.IsBlocking = true;
        // Or a swimmer could aim at nothing else. It is removed by building in it.
        water.IgnoreRayCast = true;
        // Overrides `Describe`, which would mark only variant 0 for the generator.
        water.generatorMaterial = mFamily->isGenerated;
    }
}

void FamilyBuilder::AddLauncher() {
    auto& launcher = AddType<MeshBlock>(0, Category::Decoration);
    SetShape(launcher, "Updraught", BlockShapes::Updraught);
    MakePassable(launcher);
    launcher.SolidSameID = true;
    launcher.IsBlocking = true;
}

void FamilyBuilder::AddLog() {
    for (const Direction direction : kDirections) {
        auto& log = AddType<Facing>(Facing::VariantOf(0, direction), Category::Cubic);
        const bool isUpright = direction == Direction::Down || direction == Direction::Up;
        // The right-hand turn is applied first: it tips the log's top from +y to +z, and the yaw
        // then points it along the heading. For `Right` the top ends up at +x, and `SetShape`
        // moves the end tiles to the +x and -x sides.
        MakeCube(log, isUpright ? Quaternion() : TurnTo(direction) * Quaternion::FromEuler(90, 0, 0));
        log.supportVertical = true;
    }
}

void FamilyBuilder::AddPillar() {
    constexpr uint32_t kShaft = 1;
    // Variant 0 has the family's tiles all round, the shaft has `secondTile` on its sides. Both
    // know the shaft as `baseVariant`.
    for (const uint32_t kind : {0U, kShaft}) {
        auto& pillar = AddType<Facing>(kind, Category::Cubic);
        MakeCube(pillar);
        pillar.facing = false;
        pillar.supportStacking = true;
        pillar.baseVariant = kShaft;
        if (kind == kShaft) {
            SetSideTiles(pillar, mFamily->secondTile);
        }
    }
}

void FamilyBuilder::AddFacingCube() {
    // All but `Up`. `Down` gets no turn and so looks the same as `Forward`.
    for (const Direction direction : std::span(kDirections).first(kDirections.size() - 1)) {
        MakeCube(AddType<Facing>(Facing::VariantOf(0, direction), Category::Cubic), TurnTo(direction));
    }
}

void FamilyBuilder::AddChair() {
    for (const Direction direction : std::span(kDirections).first(kDirections.size() - 1)) {
        auto& chair = AddType<Facing>(Facing::VariantOf(0, direction), Category::Decoration);
        SetShape(chair, "Chair", BlockShapes::Chair, TurnTo(direction));
        MakeOpen(chair, 0);
        chair.IsBlocking = true;
    }
}

void FamilyBuilder::AddTable() {
    auto& table = AddType<MeshBlock>(0, Category::Decoration);
    SetShape(table, "Table", BlockShapes::Table);
    MakeOpen(table, 1);
    table.IsBlocking = true;
}

void FamilyBuilder::AddSlab() {
    for (const Direction direction : kDirections) {
        auto& slab = AddType<Facing>(Facing::VariantOf(0, direction), Category::Stair);
        // Six variants share two shapes: `Up` is the slab in the upper half, and the other five
        // all lie in the lower half without a turn.
        const bool hangs = direction == Direction::Up;
        SetShape(slab, hangs ? "Upper slab" : "Slab", [=] { return BlockShapes::Slab(hangs); });
        MakeOpen(slab, kPartialLightLoss);
        slab.supportVertical = true;
        slab.navigationOffset = kOverTheTop;
    }
}

void FamilyBuilder::AddSteps(Category category) {
    const bool isSlope = category == Category::Slope;
    // Only slopes have wedges, one per heading, numbered from `kWedge` on.
    const uint32_t count = Stair::kWedge + (isSlope ? Stair::kHeadingMask + 1 : 0);
    for (uint32_t variant = 0; variant < count; ++variant) {
        auto& stair = AddType<Stair>(variant, category);
        // The codes of the corners happen to ask for the same turns as those of the headings.
        const Quaternion turn = TurnTo(Stair::kHeadings, variant & Stair::kHeadingMask);
        // Above the heading and upside-down bits, the variant counts in steps of `kOuterCorner`,
        // so the quotient 0, 1 or 2 has to match the order of `Step`. The wedges do not use it.
        const auto step = static_cast<Step>(variant / Stair::kOuterCorner);
        const bool upsideDown = (variant & Stair::kUpsideDown) != 0;
        if (variant >= Stair::kWedge) {
            SetShape(stair, "Wedge", BlockShapes::Wedge, turn);
        } else {
            const auto model = isSlope ? BlockShapes::Slope : BlockShapes::Stairs;
            // The heading is masked out, so all headings of a step share one mesh and differ in
            // the turn. The kind keeps stairs and slopes apart.
            SetShape(
                stair, fmt::format("{} {}", mFamily->kind, variant & ~Stair::kHeadingMask),
                [=] { return model(step, upsideDown); }, turn);
        }
        MakeOpen(stair, kPartialLightLoss);
        stair.navigationOffset = kOverTheTop;
    }
}

void FamilyBuilder::AddDoor() {
    constexpr uint32_t kAllBits = Door::kHeadingMask | Door::kOpen | Door::kUpper | Door::kPaired;
    for (uint32_t variant = 0; variant <= kAllBits; ++variant) {
        // The bits of a door need not be contiguous, so numbers that contain any other bit are
        // passed over.
        if ((variant & ~kAllBits) != 0) {
            continue;
        }
        auto& door = AddType<Door>(variant, Category::Door);
        const bool open = (variant & Door::kOpen) != 0;
        const bool paired = (variant & Door::kPaired) != 0;
        // Only the open and paired bits change the leaf. Both halves of a door use one mesh and
        // differ in their tiles, and the heading is left to the turn.
        SetShape(
            door, fmt::format("Door {}", variant & (Door::kOpen | Door::kPaired)),
            [=] { return BlockShapes::DoorLeaf(open, paired); }, TurnTo(Door::kHeadings, variant & Door::kHeadingMask));
        MakeOpen(door, 0);
        door.pipetteExact = false;
        door.IsBlocking = !open;
        // Only the lower half asks for a block beneath it. The second tile has to be set after
        // `SetShape`, which would overwrite it.
        if ((variant & Door::kUpper) != 0) {
            SetSideTiles(door, mFamily->secondTile);
        } else {
            door.RequiredAttach = Side::Bottom;
        }
    }
}

void FamilyBuilder::AddFence(FenceStyle style) {
    // One bit for each of four neighbours, from 0 for a lone post to 15 for a crossing. Each has
    // its own shape, and nothing is turned.
    constexpr uint32_t kLinkVariants = 16;
    for (uint32_t links = 0; links < kLinkVariants; ++links) {
        auto& fence = AddType<Fence>(links, Category::Fence);
        SetShape(fence, fmt::format("{} {}", mFamily->kind, links),
                 [=] { return BlockShapes::FencePost(style, links); });
        MakeOpen(fence, 0);
        // A length of fence says more in the picker than a lone post.
        fence.selectableMaterial = links == (Fence::kLinks.left | Fence::kLinks.right);
        fence.pipetteExact = false;
        fence.IsBlocking = true;
    }
}

void FamilyBuilder::AddTorch() {
    for (uint32_t variant = 0; variant < Torch::kSupports.size(); ++variant) {
        auto& torch = AddType<Torch>(variant, Category::Light);
        torch.RequiredAttach = Torch::kSupports[variant];
        const bool onWall = torch.RequiredAttach != Side::Bottom;
        // The wall torch is modelled towards +z, and `LookRotation` turns that to the side where
        // its support is. One shape thus serves all walls.
        SetShape(
            torch, onWall ? "Wall torch" : "Torch", [&] { return BlockShapes::Torch(*mArt, onWall); },
            onWall ? Quaternion::LookRotation(BlockBase::AttachOffset(torch.RequiredAttach)) : Quaternion());
        MakePassable(torch);
        // The torch model carries its own tiles, so the family's offsets must not be added.
        torch.useOffsets = false;
    }
}

void FamilyBuilder::AddDecal() {
    // Each number below `kOnCeiling` is a set of walls with its own shape, so a cell can have
    // decals on several walls at once.
    for (uint32_t walls = 0; walls < Decal::kOnCeiling; ++walls) {
        auto& decal = AddType<Decal>(walls, Category::Decoration);
        SetShape(decal, fmt::format("Decal {}", walls), [=] { return BlockShapes::WallDecal(walls); });
        MakePassable(decal);
    }
    for (const Vector3& heading : kLevelSteps) {
        // On the ceiling the variant tells the heading instead, and a single shape is turned to
        // all four.
        auto& decal = AddType<Decal>(Decal::kOnCeiling + Decal::kSides.Of(heading), Category::Decoration);
        SetShape(decal, "Ceiling decal", BlockShapes::CeilingDecal, Quaternion::LookRotation(heading));
        MakePassable(decal);
        decal.RequiredAttach = Side::Top;
    }
}

// Circuit types bring their own tiles, hence no offsets. The devices have one bit per side, so
// their first variant is 1 << 0 = 1 and never 0; allowing up to 1 puts both the wire, with 0, and
// the unpowered device on side 0 in the picker.
template <class T>
T& FamilyBuilder::AddCircuitType(uint32_t variant) {
    auto& type = AddType<T>(variant, Category::Electrics);
    MakePassable(type);
    type.useLightProbes = false;
    type.useOffsets = false;
    type.selectableMaterial = variant <= 1;
    return type;
}

void FamilyBuilder::AddWire() {
    Node& pieces = mShapeRoot.AddChild("Wire");
    BlockShapes::AddWirePieces(*mArt, pieces);

    // A single type is added by hand. The pieces have to be in place under their node before
    // `GenerateCombinations` is called.
    auto& wire = AddCircuitType<ElectricsBlock>(0);
    wire.multiVariant = true;
    wire.centerSourceMesh = {&pieces};
    wire.GenerateCombinations();
}

void FamilyBuilder::AddSwitch() {
    for (const bool on : {false, true}) {
        for (int side = 0; side < CircuitSides::kCount; ++side) {
            // The side's bit plus the powered flag: side 2 switched on is 4 + `kPowered`. The same
            // scheme numbers the bulbs.
            auto& toggle = AddCircuitType<BlockToggle>((1U << side) + (on ? ElectricsBlock::kPowered : 0));
            SetShape(
                toggle, on ? "Switch on" : "Switch off", [&] { return BlockShapes::Switch(*mArt, on); },
                BlockShapes::FloorTo(side));
            toggle.isSource = true;
            toggle.energyLevel = on ? ElectricsBlock::kFullEnergy : 0;
        }
    }
}

void FamilyBuilder::AddBulb() {
    for (const bool on : {false, true}) {
        for (int side = 0; side < CircuitSides::kCount; ++side) {
            auto& bulb = AddCircuitType<ElectricConsumer>((1U << side) + (on ? ElectricsBlock::kPowered : 0));
            SetShape(
                bulb, on ? "Bulb on" : "Bulb off", [&] { return BlockShapes::Bulb(*mArt, on); },
                BlockShapes::FloorTo(side));
            bulb.isConsumer = true;
            // `Describe` has given every variant the family's light, so it has to be taken back
            // from the bulbs that are off.
            bulb.unLit = on;
            bulb.mLightColor = on ? mFamily->light : Color::Black();
        }
    }
}

void FamilyBuilder::AddSensor() {
    for (int side = 0; side < CircuitSides::kCount; ++side) {
        // The sensor has no powered types of its own here, just one per side.
        auto& sensor = AddCircuitType<EB_Sensor>(1U << side);
        SetShape(
            sensor, "Sensor", [&] { return BlockShapes::Sensor(*mArt); }, BlockShapes::FloorTo(side));
        sensor.isSource = true;
    }
}

// Tools have no shape in a cell; the picker draws `model` instead. Each variant is selectable, not
// just the first.
template <class T>
T& FamilyBuilder::AddTool(uint32_t variant, Template model) {
    auto& tool = AddType<T>(variant, Category::Tools);
    MakePassable(tool);
    tool.selectableMaterial = true;
    tool.alternativeIconMesh = std::move(model);
    return tool;
}

void FamilyBuilder::AddInks() {
    // The position is the colour index that the tool gets, so the names must stay in the order of
    // the inks.
    constexpr std::array<std::string_view, Materials::kInkCount> kNames{
        "White", "Red",  "Olive", "Brown",  "Blue", "Purple",  "Turquoise", "Grey",
        "Slate", "Pink", "Lime",  "Yellow", "Sky",  "Magenta", "Orange",    "Black"};
    for (uint32_t ink = 0; ink < kNames.size(); ++ink) {
        auto& tool = AddTool<InkTool>(ink, BlockTemplates::PaintBucket(mArt));
        tool.defaultColorIndex = static_cast<uint8_t>(ink);
        // Replaces the family name set by `Describe`, so that ink 1 reads "Red" followed by that
        // name.
        tool.materialName = fmt::format("{} {}", kNames[ink], mFamily->name);
    }
}

void FamilyBuilder::AddPickAxe() {
    AddTool<PickAxe>(0, BlockTemplates::PickAxe(mArt));
}

void FamilyBuilder::AddLighter() {
    auto& lighter = AddTool<Lighter>(0, BlockTemplates::Matchbox(mArt));
    lighter.actionType = BlockAction::ActionType::Lighter;
    lighter.chunkLocalPrefabs = {BlockTemplates::FusedTnt(mArt)};
}

void FamilyBuilder::AddFirework() {
    // The icon uses the bare tube that fills a cell, while the prefab is the one centred on its
    // origin, with the trigger.
    AddTool<BlockAction>(0, BlockTemplates::FireworkTube(mArt)).chunkLocalPrefabs = {BlockTemplates::Firework(mArt)};
}

void FamilyBuilder::AddSheep() {
    auto& sheep = AddTool<Animal>(0, BlockTemplates::SheepModel(mArt));
    // The picker has no sheet for entities.
    sheep.category = Category::Decoration;
    sheep.chunkLocalPrefabs = {BlockTemplates::Sheep(mArt)};
}

} // namespace Brickvale
