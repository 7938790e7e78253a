/*
 * Supplies the default behaviour of a block type, above all the path of an edit into the terrain.
 * `PreSetOrRemove` may refuse the edit, then the cell is written, and `PostSetOrRemove` tells the
 * neighbours and swaps scene objects. A neighbour that has lost its support removes itself along
 * the same path, so one removal can ripple through a chain of blocks. `Compile` has to run before
 * a type is placed, because `mValue` is what goes into the cell.
 */
#include "world/materials/BlockBase.h"

#include "foundation/KVMathHelper.h"
#include "world/chunk/Chunk3D.h"
#include "world/materials/Materials.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Engine;

namespace Brickvale {
namespace {

using Side = BlockBase::AttachmentPoint;

constexpr std::array kSides{Side::Bottom, Side::Top, Side::Front, Side::Back, Side::Left, Side::Right};

/// Squared lengths below this count as zero.
constexpr float kTinySquare = 9.9999994e-11f;

} // namespace

Vector3 BlockBase::AttachOffset(AttachmentPoint side) {
    // Indexed by the enumerator's number, so the entries must keep the order of `AttachmentPoint`.
    constexpr std::array kOffsets{Vector3::Down(), Vector3::Up(),    Vector3::Back(), Vector3::Forward(),
                                  Vector3::Left(), Vector3::Right(), Vector3::Zero(), Vector3::Zero()};
    return kOffsets.at(static_cast<size_t>(side));
}

Side BlockBase::AttachmentInversed(AttachmentPoint side) {
    // Opposite sides are numbered in pairs that differ in the lowest bit: Front is 2 and Back is
    // 3. A side inserted in the middle of the enumeration would break the pairs.
    return side < Side::InBlock ? static_cast<Side>(static_cast<int>(side) ^ 1) : side;
}

KVCommon::Container::BinaryFloatArray<Side> BlockBase::GetAttachmentsByHitPos(const Vector3& position) {
    constexpr float kInBlockDistance = 0.2f;
    // The positive remainder keeps cells below zero right: x = -0.3 becomes 0.7 and so lies 0.3
    // from the right side. A hit at (0.5, 0.95, 0.5) lists Top at 0.05, then `InBlock` at 0.2,
    // while one in the middle of the cell lists `InBlock` first.
    const Vector3 inCell = KVCommon::KVMathHelper::GetPositiveModuloVector(position, 1);
    KVCommon::Container::BinaryFloatArray<Side> sides;
    sides.Add(inCell.x, Side::Left);
    sides.Add(1 - inCell.x, Side::Right);
    sides.Add(inCell.y, Side::Bottom);
    sides.Add(1 - inCell.y, Side::Top);
    sides.Add(inCell.z, Side::Front);
    sides.Add(1 - inCell.z, Side::Back);
    sides.Add(kInBlockDistance, Side::InBlock);
    return sides;
}

Side BlockBase::GetAttachmentByHitPos(const Vector3& position) {
    return GetAttachmentsByHitPos(position).ValueList().front();
}

BlockBase& BlockBase::CopyTo(Node& node) const {
    return node.AddComponent<BlockBase>(*this);
}

// The packed light and tile axes are derived from `mTriangleData`, so a later change of geometry
// needs another call.
void BlockBase::Compile() {
    mValue = ValueOfVariant(mVariant);
    EmitsLight = LengthSquared((mLightColor - Color::Black()).ToVector()) >= kTinySquare;
    for (int slot = 0; slot < FaceSlot::kCount; ++slot) {
        mPackedVertexLight[slot] = PackVertexLight(mTriangleData[slot]);
        mTileAxes[slot] = TileAxesOf(mTriangleData[slot]);
    }
}

void BlockBase::DrawSpecial(const ChunkCells&, MBO&, int, const Vector3&) const {}

void BlockBase::LightSpecial(const ChunkCells&, MBO&, int, uint32_t, Color&) const {}

bool BlockBase::IsPointInside(const Vector3&) const {
    return true;
}

Chunk3D* BlockBase::SetOrRemove(ChunkTerrain& t, const Vector3& pos, const Ray& r, const RaycastHit& hit,
                                const RaycastHit& hitSub, bool addToChunk) const {
    Chunk3D* chunk = t.GetChunkByPos(pos);
    if (!chunk || !Chunk3D::IsInsideHeight(pos.y) || !PreSetOrRemove(*chunk, pos, hitSub, addToChunk)) {
        return nullptr;
    }
    // When the inner step returns false, the follow-up is skipped, yet the caller still gets the
    // chunk.
    if (SetOrRemoveInner(*chunk, pos, r, hit, hitSub, addToChunk)) {
        PostSetOrRemove(*chunk, pos, addToChunk);
    }
    return chunk;
}

Chunk3D* BlockBase::SetOrRemove(ChunkTerrain& t, const Vector3& pos, bool addToChunk) const {
    const Chunk3D* loaded = t.GetChunkByPos(pos);
    // The support check needs a loaded chunk; without one the edit goes straight to the terrain,
    // whose result decides about the follow-up.
    if (loaded && !PreSetOrRemove(*loaded, pos, {}, addToChunk)) {
        return nullptr;
    }
    Chunk3D* chunk = t.SetBlock(pos, addToChunk ? WithDefaultInk(mValue) : BlockValue::kAir);
    if (chunk) {
        PostSetOrRemove(*chunk, pos, addToChunk);
    }
    return chunk;
}

bool BlockBase::PreSetOrRemove(const Chunk3D& ch, const Vector3& pos, const RaycastHit& hitSub, bool addToChunk) const {
    // Removal is never refused here. Placement passes the hit on the shape for both hits.
    return !addToChunk || IsAttachmentValid(&ch, pos, hitSub, hitSub);
}

bool BlockBase::SetOrRemoveInner(Chunk3D& ch, const Vector3& pos, const Ray&, const RaycastHit&, const RaycastHit&,
                                 bool addToChunk) const {
    ch.terrain->SetBlock(pos, addToChunk ? WithDefaultInk(mValue) : BlockValue::kAir);
    return true;
}

void BlockBase::PostSetOrRemove(Chunk3D& ch, const Vector3& pos, bool addToChunk) const {
    // Runs after the cell is written, so the neighbours see its new content. A neighbour may lie
    // in another chunk although `ch` stays that of the edited cell, so overrides of
    // `NeighbourChanged` should look up cells through `ch.terrain`.
    for (const Side side : kSides) {
        const Vector3 neighbour = pos + AttachOffset(side);
        if (Chunk3D::IsInsideHeight(neighbour.y)) {
            ch.terrain->GetBlockBase(neighbour).NeighbourChanged(ch, neighbour, AttachmentInversed(side), *this);
        }
    }

    const Vector3 local = Chunk3D::GetPosInChunkCoords(pos);
    // The old objects go first, or replacing a block would delete the objects just created for the
    // new one.
    ch.DeleteGameObjectsAt(local);
    if (addToChunk) {
        ch.CreateGameObjectsAt(*this, local);
    }
}

void BlockBase::NeighbourChanged(Chunk3D& ch, const Vector3& pos, AttachmentPoint, const BlockBase&) const {
    if (!IsAttachmentValid(&ch, pos, {}, {})) {
        // This overload tells the removed block's own neighbours in turn, which carries the loss
        // of support onwards.
        SetOrRemove(*ch.terrain, pos, false);
    }
}

bool BlockBase::IsAttachmentValid(const Chunk3D* ch, const Vector3& pos, const RaycastHit&, const RaycastHit&) const {
    return !ch || HasRequiredSupport(*ch, pos);
}

bool BlockBase::HasRequiredSupport(const Chunk3D& ch, const Vector3& pos) const {
    return RequiredAttach == Side::None || ch.terrain->GetBlockBase(pos + AttachOffset(RequiredAttach)).Solid;
}

uint32_t BlockBase::GetVariant(const Chunk3D*, const Vector3&, const Ray&, const RaycastHit&, const RaycastHit&) const {
    return mVariant;
}

uint32_t BlockBase::GetMaterialVariant(const Chunk3D* ch, const Vector3& pos, const Ray&, const RaycastHit& hit,
                                       const RaycastHit& hitSub) const {
    return IsAttachmentValid(ch, pos, hit, hitSub) ? mValue : BlockValue::kNoPlacement;
}

Chunk3D* BlockBase::Trigger(ChunkTerrain&, const Vector3&) const {
    return nullptr;
}

void BlockBase::SetElectrics(ChunkTerrain&, const Vector3&, uint32_t, bool) const {}

Materials& BlockBase::Database() const {
    // Parents that are switched off count too, so a type under an inactive database still finds
    // its own before the scene's is tried.
    Materials* above = GetNode().GetComponentInParents<Materials>(Inactive::Include);
    Materials* database = above ? above : Materials::Instance();
    BV_ASSERT(database != nullptr);
    return *database;
}

bool BlockBase::IsBlank(const RaycastHit& hit) {
    // The limit is a squared length, so points within about 0.00001 of the origin count as blank.
    return LengthSquared(hit.point) < kTinySquare;
}

} // namespace Brickvale
