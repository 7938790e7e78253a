/*
 * Turns the pointer into block edits. `FindTarget` casts the pointer ray and fills `mAim`, which
 * the other steps read, so it has to run before `RunTools`. `RunTools` previews a line or a flood
 * with pooled cubes and, when the left button is released, lets `ApplyTools` change the blocks and
 * record an undo step. Aim and preview cubes are in world space, while block reads and edits are
 * relative to the terrain, so the terrain's position is added or subtracted between them.
 */
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Window.h"
#include "foundation/geometry/GridWalks.h"
#include "tools/editor/InGameEditor.h"
#include "world/chunk/Chunk3D.h"
#include "world/materials/Materials.h"
#include "world/terrain/ChunkTerrain.h"

#include <algorithm>
#include <set>
#include <tuple>

using namespace Engine;
using KVCommon::Bresenham3D;

namespace Brickvale {
namespace {

constexpr float kPickDistance = 100;
/// How far into the block that was hit, and out in front of it, a hit point is moved to name a cell.
constexpr float kIntoHitBlock = 0.0015f;
// For a hit on the top face at y = 5, going 0.0015 inwards gives 4.9985 and cell 4, the block
// itself; going 0.01 outwards gives 5.01 and cell 5, the free cell above.
constexpr float kInFrontOfHitBlock = 0.01f;
// Compared with a squared length, so it stands for a distance of 0.00001.
constexpr float kSamePlace = 1e-10f;
/// How far smart selection looks down for the ground.
constexpr int kGroundSearchDepth = 128;
constexpr Color kTriggerTint{0, 1, 0, 0.1f};

// Sideways only; the depth of a flood comes from the walk down each column in `GetFloodedPosList`.
constexpr std::array<Vector3, 4> kFloodDirections{{{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}}};

bool Holds(const std::vector<uint32_t>& values, uint32_t value) {
    return std::ranges::find(values, value) != values.end();
}

} // namespace

Vector3 InGameEditor::TerrainPosition() const {
    return terrain->GetNode().Position();
}

// The aim is reset first, so each early return leaves no target. `placeMode` means the target is
// the cell in front of the block that was hit; otherwise it is that block.
void InGameEditor::FindTarget(const Input& input) {
    mAim.hasTarget = false;
    mAim.target = {};
    mAim.placeMode = true;

    // The pointer counts from the bottom of the screen, the panel from the top.
    const Vector2 pointer = input.MousePosition();
    const Vector2 guiPointer(pointer.x, static_cast<float>(Screen::Height()) - pointer.y);
    const bool overPanel = guiPointer.x >= bpRect.x && guiPointer.x < bpRect.x + bpRect.width &&
                           guiPointer.y >= bpRect.y && guiPointer.y < bpRect.y + bpRect.height;
    if (overPanel || showMaterialScreen || !terrain ||
        !terrain->Raycast(mAim.pointerRay, mAim.hit, mAim.hitSub, kPickDistance, false)) {
        return;
    }
    const Vector3 point = mAim.hitSub.point;
    const Vector3 normal = mAim.hitSub.normal;
    const Vector3 hitCell = Floor(point - normal * kIntoHitBlock);
    const BlockBase* type = terrain->materials->blockTypes.Find(terrain->GetBlock(hitCell - TerrainPosition()));
    const bool picking = input.IsHeld(pickKey);
    // Shift, Alt, the pick key and trigger blocks all act on the block itself. A plain click on an
    // ordinary block, or on one whose type is not found, falls to the cell in front.
    if (type && (mAim.shift || mAim.alt || type->IsTrigger() || picking)) {
        mAim.target = hitCell;
        mAim.placeMode = false;
        if (!mAim.shift && !mAim.alt && type->IsTrigger() && !picking && selectionCubeMaterial) {
            selectionCubeMaterial->SetMainColor(kTriggerTint);
        }
    } else {
        mAim.target = Floor(point + normal * kInFrontOfHitBlock);
    }
    mAim.hasTarget = true;
    if (selectionCubePrefab) {
        selectionCubePrefab->SetPosition(mAim.target);
    }
}

// Reuses a hidden cube or makes one, and lists it in `showObjects` so that
// `ClearPreviewObjectPool` can take it back. The caller has to place it, as a reused cube still
// stands where it was.
Node& InGameEditor::GetPreviewObject() {
    Node* cube = nullptr;
    // Pool entries that no longer refer to a node are dropped on the way.
    while (!cube && !showObjectsPool.empty()) {
        cube = showObjectsPool.front();
        showObjectsPool.pop_front();
    }
    if (!cube) {
        cube = &GetNode().AddChild("PreviewCube");
        const auto* shape = selectionCubePrefab ? selectionCubePrefab->GetComponentInChildren<MeshRenderer>() : nullptr;
        cube->AddComponent<MeshRenderer>(shape ? shape->mesh : nullptr, selectionCubeMaterial);
    }
    cube->SetActive(true);
    showObjects.emplace_back(*cube);
    return *cube;
}

void InGameEditor::ClearPreviewObjectPool() {
    for (const Ref<Node>& cube : showObjects) {
        if (cube) {
            // Undoes any scaling, so that the next use starts from a cube of normal size.
            cube->SetLocalScale(Vector3::One());
            cube->SetActive(false);
            showObjectsPool.push_back(cube);
        }
    }
    showObjects.clear();
}

void InGameEditor::RunTools(const Input& input) {
    selectStep = 0;
    const Vector3 target = mAim.target;
    // A line pressed over the sky or the panel starts where the pointer first reaches the land, not at an old start.
    if (mAim.hasTarget && (input.WasPressed(MouseButton::Left) || (input.IsHeld(MouseButton::Left) && !mLineStarted))) {
        leftMouseStart = target;
        mLineStarted = true;
    }
    // When the target equals `lastPos`, neither preview loop adds cubes.
    const bool moved = LengthSquared(target - lastPos) >= kSamePlace;
    if (input.IsHeld(MouseButton::Left) && moved) {
        curLineLength = target - leftMouseStart;
        // Each cell of the line carries a stack of `wallHeight` cubes: five cells at height 3 take
        // 15 cubes.
        for (const Vector3 cell : Bresenham3D(leftMouseStart, target)) {
            for (int i = 0; i < wallHeight; ++i) {
                GetPreviewObject().SetPosition(cell + Vector3(0, static_cast<float>(i), 0));
            }
        }
    }
    if (!mAim.hasTarget) {
        return;
    }
    if (input.IsHeld(floodKey) && moved) {
        const FloodSeed flood = GetFloodSeed(input);
        for (const Vector3 cell : GetFloodedPosList(flood.seed, kFloodCells, flood.seedValue, flood.validMaterials)) {
            GetPreviewObject().SetPosition(cell + TerrainPosition());
        }
    }
    // A flood needs just the target, so its key is enough here; a line needs a start that was set
    // on the land.
    if (input.WasReleased(MouseButton::Left) && (mLineStarted || input.IsHeld(floodKey))) {
        ApplyTools(input);
    }
    if (input.IsHeld(pickKey)) {
        PickMaterial();
    }
}

// Gives the start cell relative to the terrain, the value to spread through and the values to
// collect. Without R the last two are the same, so the flood collects what it spreads through.
InGameEditor::FloodSeed InGameEditor::GetFloodSeed(const Input& input) const {
    FloodSeed flood;
    flood.seed = mAim.target - TerrainPosition();
    flood.seedValue = terrain->GetBlock(flood.seed);
    flood.validMaterials = {flood.seedValue};
    // `seedValue` was read before this walk and stays that of the aimed cell. From y = 10 with
    // ground at 6, the seed steps down to 6 and then back up to 7, just above the ground, and only
    // the ground's value is collected.
    if (input.IsHeld(Key::R)) {
        uint32_t ground = 0;
        for (int i = 0; i < kGroundSearchDepth; ++i) {
            flood.seed.y -= 1;
            ground = terrain->GetBlock(flood.seed);
            if (ground != 0) {
                break;
            }
        }
        flood.seed.y += 1;
        flood.validMaterials = {ground};
    }
    return flood;
}

// Spreads breadth first through sideways neighbours that hold `seedMatchMaterial`, and walks down
// from each cell taken. `maxCount` limits these columns, not the cells returned, so the result can
// be longer.
std::vector<Vector3> InGameEditor::GetFloodedPosList(Vector3 rootSeed, int maxCount, uint32_t seedMatchMaterial,
                                                     const std::vector<uint32_t>& validMaterials) const {
    using Cell = std::tuple<int, int, int>;
    // Whole-number cells make positions comparable in the set, whatever their fractions.
    const auto key = [](Vector3 position) {
        const Vector3Int cell = FloorToInt(position);
        return Cell{cell.x, cell.y, cell.z};
    };
    std::deque<Vector3> queue{rootSeed};
    std::set<Cell> visited{key(rootSeed)};
    std::vector<Vector3> result;
    while (maxCount > 0 && !queue.empty()) {
        const Vector3 position = queue.front();
        queue.pop_front();
        for (const Vector3 direction : kFloodDirections) {
            const Vector3 next = position + direction;
            // The insertion comes first, so a neighbour that does not match is marked too and is
            // not read again from another side.
            if (visited.insert(key(next)).second && terrain->GetBlock(next) == seedMatchMaterial) {
                queue.push_back(next);
            }
        }
        Vector3 cell = position;
        uint32_t value = seedMatchMaterial;
        // Spreading through 0 and collecting 5, a column of 0, 5, 1 from the top yields just the
        // 5: the 0 is passed over and the 1 ends the walk. The walk also ends before y = 0.
        while (true) {
            if (Holds(validMaterials, value)) {
                result.push_back(cell);
            }
            cell.y -= 1;
            if (cell.y < 1) {
                break;
            }
            value = terrain->GetBlock(cell);
            if (value != seedMatchMaterial && !Holds(validMaterials, value)) {
                break;
            }
        }
        --maxCount;
    }
    return result;
}

// `offset` turns the returned cells into terrain cells. Flood cells are already relative to the
// terrain, so theirs is zero and their height is forced to 1; a line is in world space and keeps
// the caller's height.
std::vector<Vector3> InGameEditor::ToolPositions(const Input& input, int& height, Vector3& offset) const {
    std::vector<Vector3> positions;
    if (input.IsHeld(floodKey)) {
        const FloodSeed flood = GetFloodSeed(input);
        height = 1;
        offset = {};
        return GetFloodedPosList(flood.seed, kFloodCells, flood.seedValue, flood.validMaterials);
    }
    for (const Vector3 cell : Bresenham3D(leftMouseStart, mAim.target)) {
        positions.push_back(cell);
    }
    offset = -TerrainPosition();
    return positions;
}

void InGameEditor::ApplyTools(const Input& input) {
    // The history holds the world after each action; without the world before the first, that could not be undone.
    if (undoSteps.empty()) {
        AddUndoStep({});
    }
    curLineLength = {};
    const Materials& materials = *terrain->materials;
    const BlockBase& chosen = materials.TypeOf(material);
    int height = wallHeight;
    Vector3 offset;
    const std::vector<Vector3> positions = ToolPositions(input, height, offset);
    // Alt replaces the aimed block and so counts as adding. False leaves removal or, for a trigger
    // block without Shift, its trigger.
    const bool addToChunk = mAim.alt || mAim.placeMode;

    std::vector<Chunk3D*> modified;
    for (const Vector3 position : positions) {
        const Vector3 base = position + offset;
        // Comes before the block at the base is read and changed below.
        if (!editorModifyBlockCallback) {
            terrain->LoadForEditing(base);
        }
        // When not adding, the block at the base sets the type for the whole stack above it.
        const BlockBase& type = addToChunk ? chosen : materials.TypeOf(terrain->GetBlock(base));
        for (int i = 0; i < height; ++i) {
            const Vector3 cell = base + Vector3(0, static_cast<float>(i), 0);
            if (editorModifyBlockCallback) {
                // A copy, so that moving the point to this cell leaves the shared hit as it was
                // for the cells that follow.
                RaycastHit hit = mAim.hit;
                hit.point = cell;
                editorModifyBlockCallback(type.mValue, cell, mAim.centreRay, hit, mAim.hitSub, addToChunk);
                continue;
            }
            Chunk3D* chunk = !addToChunk && type.IsTrigger() && !mAim.shift
                                 ? type.Trigger(*terrain, cell)
                                 : type.SetOrRemove(*terrain, cell, mAim.centreRay, mAim.hit, mAim.hitSub, addToChunk);
            // A line can touch one chunk many times; each is listed once, and only if the
            // terrain's map holds its index.
            if (chunk && std::ranges::find(modified, chunk) == modified.end() &&
                terrain->chunkHashMap.Contains(chunk->mChunkIndex)) {
                modified.push_back(chunk);
            }
        }
    }
    // One step for the whole action, so a single undo takes back the full line or flood.
    AddUndoStep(modified);
    if (wallHeight == 0) {
        wallHeight = 1;
    }
}

// With the pick key held, `FindTarget` aims at the hit block itself. Types with `pipetteExact`
// keep the full block value; others are reduced to their block ID.
void InGameEditor::PickMaterial() {
    const uint32_t value = terrain->GetBlock(mAim.target - TerrainPosition());
    const BlockBase& type = terrain->materials->TypeOf(value);
    material = type.pipetteExact ? value : type.mBlockID;
}

} // namespace Brickvale
