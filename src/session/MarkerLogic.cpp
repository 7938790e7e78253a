/*
 * Turns a pick ray or a fingertip into a cell, a mode and a preview of the block. `SetAddMaterial`
 * has to come first: it selects the type that aiming depends on, and its first call makes the
 * pools. Aiming then moves the node to a cell, and in add mode swaps the preview when the variant
 * changes. Line mode runs beside this: once `SetStart` has enabled the component, each late update
 * lays pooled markers over the rectangle between the two corners.
 */
#include "session/MarkerLogic.h"

#include "engine/core/Scene.h"
#include "foundation/KVPool.h"
#include "world/materials/Materials.h"
#include "world/materials/MeshBlock.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Engine;

namespace Brickvale {
namespace {

constexpr Vector3 kHalfCell{0.5f, 0.5f, 0.5f};
constexpr int kLinePoolSize = 100;
/// How far to either side of a face the cells behind and before it are looked up.
constexpr float kFaceNudge = 0.05f;
constexpr float kRayNudge = 0.01f;
/// From a cell's centre to just inside one of its faces.
constexpr float kInsideFace = 0.4f;

/// The box between two cells, flattened along its thinnest axis.
Bounds Rectangle(Vector3 start, Vector3 end) {
    Bounds box{Min(start, end), Max(start, end)};
    const Vector3 size = box.Size();
    // A tie goes to x, then y. Corners (5, 2, 0) and (1, 3, 2) give a size of (4, 1, 2), so y is
    // flattened to 2.
    const int thinnest = size.x <= size.y && size.x <= size.z ? 0 : (size.y <= size.z ? 1 : 2);
    box.max[thinnest] = box.min[thinnest];
    return box;
}

} // namespace

void MarkerLogic::SetMode(MarkerMode mode) {
    mMode = mode;
    addMarker->SetActive(mode == MarkerMode::Add);
    removeMarker->SetActive(mode == MarkerMode::Remove);
    triggerMarker->SetActive(mode == MarkerMode::Trigger);
    if (mBlockMarker) {
        mBlockMarker->SetActive(mode == MarkerMode::Add);
    }
}

void MarkerLogic::SetAddMaterial(uint32_t material) {
    mMaterialID = material;
    mBlockInfo = Materials::Instance()->TypeOf(material);
    // The root must exist before a preview is shown, because `ShowPreview` parks the previous one
    // under it.
    if (!mVariantPoolRoot) {
        Init();
    }
    // `UpdateVariant` does nothing outside add mode, so the mode is set before it.
    SetMode(MarkerMode::Add);
    UpdateVariant(nullptr, GetNode().Position(), {}, {}, {});
}

bool MarkerLogic::IsTool() const {
    return mBlockInfo && mBlockInfo->IsTool();
}

Chunk3D* MarkerLogic::Raycast(const ChunkTerrain& terrain, const Ray& ray, RaycastHit& hit, RaycastHit& hitSub,
                              float pickLength) {
    hit = hitSub = {};
    if (!mBlockInfo) {
        return nullptr;
    }
    Chunk3D* chunk = terrain.Raycast(ray, hit, hitSub, pickLength);
    // On a miss the marker aims at its own position and so stays in its cell.
    const Vector3 aim = chunk ? AimPoint(terrain, ray, hit, hitSub) : GetNode().Position();
    MoveToCell(aim);

    // Remove mode is left as it is until a caller sets another; the other modes are chosen anew
    // from the block in the cell.
    if (mMode != MarkerMode::Remove) {
        const BlockBase& occupant = terrain.GetBlockBase(mLastValidPos);
        const MarkerMode plainMode = occupant.IsCollider ? MarkerMode::Remove : MarkerMode::Add;
        SetMode(occupant.IsTrigger() || IsTool() ? MarkerMode::Trigger : plainMode);
        UpdateVariant(chunk, aim, ray, hit, hitSub);
    }
    return chunk;
}

Chunk3D* MarkerLogic::GetNearestAttach(const ChunkTerrain& terrain, const Ray& ray, RaycastHit& hit, RaycastHit& hitSub,
                                       float pickLength) {
    const Vector3 fingertip = ray.origin;
    hit = hitSub = {.point = fingertip};
    MoveToCell(fingertip);
    Chunk3D* chunk = terrain.GetChunkByPos(mLastValidPos);
    if (!chunk) {
        return nullptr;
    }
    // In an occupied cell there is nothing to lean on: a trigger block is aimed at with the ray,
    // and any other is returned with the hits at the fingertip.
    if (const BlockBase& occupant = terrain.GetBlockBase(fingertip); occupant.mValue != BlockValue::kAir) {
        return occupant.IsTrigger() ? Raycast(terrain, ray, hit, hitSub, pickLength) : chunk;
    }

    const auto sides = BlockBase::GetAttachmentsByHitPos(fingertip);
    for (const BlockBase::AttachmentPoint side : sides.ValueList()) {
        const Vector3 outwards = BlockBase::AttachOffset(side);
        if (side != BlockBase::AttachmentPoint::InBlock && terrain.GetBlockBase(mLastValidPos + outwards).IsCollider) {
            // The made-up hit lies in the free cell, facing away from the neighbour. In the cell
            // centred on (2.5, 5.5, 7.5), an offset of (0, -1, 0) gives the point (2.5, 5.1, 7.5)
            // and the normal (0, 1, 0).
            hit = hitSub = {.point = mLastValidPos + outwards * kInsideFace, .normal = -outwards};
            UpdateVariant(chunk, fingertip, ray, hit, hitSub);
            return chunk;
        }
    }
    return nullptr;
}

void MarkerLogic::MoveToCell(Vector3 position) {
    // Rounding down, not towards zero, keeps negative cells right: -0.2 becomes -1 + 0.5 = -0.5.
    mLastValidPos = Floor(position) + kHalfCell;
    GetNode().SetPose(mLastValidPos, Quaternion::Identity());
}

void MarkerLogic::SetStart(Vector3 position) {
    mMarkerStart = position;
    SetEnabled(true);
}

void MarkerLogic::OnLateUpdate() {
    if (!lineMode || !mMarkerPool) {
        return;
    }
    const Bounds rectangle = Rectangle(mMarkerStart, mMarkerEnd);
    // Both end cells count, hence the added one. Corners (1, 4, 1) and (3, 4, 2) give 3 x 1 x 2 =
    // 6 markers; number 4 has the step (1, 0, 1) and stands at (2.5, 4.5, 2.5).
    const Vector3Int count = FloorToInt(rectangle.Size()) + Vector3Int(1, 1, 1);
    SetLineLength(static_cast<size_t>(count.x) * count.y * count.z);
    for (int i = 0; Node * copy : mActiveMarkers) {
        const Vector3Int step(i % count.x, i / count.x % count.y, i / count.x / count.y);
        copy->SetPosition(rectangle.min + ToFloat(step) + kHalfCell);
        ++i;
    }
}

void MarkerLogic::OnDisable() {
    SetLineLength(0);
    if (mBlockMarker) {
        mBlockMarker->SetActive(false);
        // Forgetting the variant makes the next update show the preview again, even if the variant
        // is the same.
        mLastVariant.reset();
    }
}

void MarkerLogic::OnDestroy() {
    if (mMarkerPool) {
        mMarkerPool->GetNode().Destroy();
    }
    // This root hangs from the scene's root, so it would outlive the marker's own node.
    if (mVariantPoolRoot) {
        mVariantPoolRoot->Destroy();
    }
}

void MarkerLogic::Init() {
    mMarkerPool = KVCommon::KVPool::CreatePoolAndInit(addMarkerTemplate, lineMode ? kLinePoolSize : 0);
    mVariantPoolRoot = GetScene().Root().AddChild("MarkerVariantPool");
    SetEnabled(false);
}

Vector3 MarkerLogic::AimPoint(const ChunkTerrain& terrain, const Ray& ray, const RaycastHit& hit,
                              const RaycastHit& hitSub) const {
    // With an upward normal and a hit at y = 5, these are 4.95 and 5.05: the cell that was hit and
    // the one before it.
    const Vector3 inner = hitSub.point - hit.normal * kFaceNudge;
    Vector3 outer = hitSub.point + hit.normal * kFaceNudge;
    if (mMode == MarkerMode::Remove) {
        return inner;
    }

    const BlockBase& pointed = terrain.GetBlockBase(inner);
    const bool faceLiesInsideCell = Floor(inner) == Floor(outer);
    // The face of a block that does not fill its cell can leave both points in that cell. Stepping
    // back along the ray from `hit` is used instead to find the cell in front.
    if (pointed.IsCollider && faceLiesInsideCell) {
        outer = hit.point - ray.direction * kRayNudge;
    }
    const bool actsOnPointed = pointed.IsTrigger() || IsTool();
    // A tuft of grass that the ray has passed must not take the click that is meant for the block behind it.
    return actsOnPointed && !terrain.GetBlockBase(outer).IsCollider ? inner : outer;
}

void MarkerLogic::UpdateVariant(const Chunk3D* chunk, Vector3 position, const Ray& ray, const RaycastHit& hit,
                                const RaycastHit& hitSub) {
    if (!mBlockInfo || mMode != MarkerMode::Add) {
        return;
    }
    // Without a chunk there are no surroundings to choose a variant by, so the plain selection is
    // shown. It has a value here, since `SetAddMaterial` sets it together with `mBlockInfo`.
    const uint32_t value = chunk ? mBlockInfo->GetMaterialVariant(chunk, position, ray, hit, hitSub) : *mMaterialID;
    // When nothing can be placed, the last preview stays. Values that differ only in ink share one
    // preview.
    if (value != BlockValue::kNoPlacement && BlockValue::WithoutInk(value) != mLastVariant) {
        ShowPreview(BlockValue::WithoutInk(value));
    }
}

void MarkerLogic::ShowPreview(uint32_t variant) {
    if (mBlockMarker) {
        mBlockMarker->SetActive(false);
        mBlockMarker->SetParent(*mVariantPoolRoot, Keep::LocalPose);
    }
    Ref<Node>& preview = mVariantInstances[variant];
    // Types other than `MeshBlock` keep an empty entry and show no preview, yet still become the
    // last variant, so they are not tried again on each update.
    if (const auto* type = dynamic_cast<const MeshBlock*>(&Materials::Instance()->TypeOf(variant)); type && !preview) {
        preview = type->CreateGameObject(-kHalfCell);
    }
    mBlockMarker = preview;
    mLastVariant = variant;
    if (preview) {
        preview->SetParent(GetNode(), Keep::LocalPose);
        preview->SetLocalScale(Vector3::One());
        preview->SetLocalPosition({});
        preview->SetActive(true);
    }
}

void MarkerLogic::SetLineLength(size_t count) {
    // Growing needs the pool, which `OnLateUpdate` checks for; a count of zero is fine without it.
    while (mActiveMarkers.size() < count) {
        mActiveMarkers.emplace_back(mMarkerPool->Get());
    }
    for (; mActiveMarkers.size() > count; mActiveMarkers.pop_back()) {
        if (mMarkerPool && mActiveMarkers.back()) {
            mMarkerPool->Free(*mActiveMarkers.back());
        }
    }
}

} // namespace Brickvale
