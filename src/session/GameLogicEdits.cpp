/*
 * Carries out block edits and what is seen and heard of them, and passes gathered changes on to
 * the network. Each update drains the deferred actions inside an EditCapture and then sends what
 * has collected in mModifiedBlocks as one message. SetBlock checks an edit, lets the block types
 * involved carry it out and ends with the effects. Explosions go through the block types as well,
 * while EvaluatePosition only reads the terrain.
 */
#include "blocks/Explosion.h"
#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/math/Formatting.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "input/BrickvaleTouchController.h"
#include "input/vr/VRManager.h"
#include "net/BrickvaleNetManager.h"
#include "presentation/KVEnvironment.h"
#include "session/BlockEffects.h"
#include "session/GameLogic.h"
#include "session/PlayerLogic.h"
#include "ui/FloatingMenuLogic.h"
#include "world/chunk/Chunk3D.h"
#include "world/materials/Materials.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Engine;

namespace Brickvale {

namespace {

constexpr Vector3 kCornerToCenter(0.5f, 0.5f, 0.5f);
/// How far behind the surface that was hit its block is looked for.
constexpr float kAttachDepth = 0.05f;
/// On the table top the blocks are far from the player's ears, so their own edits sound from this near.
constexpr float kTableTopSoundDistance = 8.0f;

constexpr Vector3 kNeighbourSteps[] = {Vector3::Down(),  Vector3::Left(), Vector3::Forward(),
                                       Vector3::Right(), Vector3::Back(), Vector3::Up()};

} // namespace

void GameLogic::OnUpdate() {
    terrain->SkyColor = KVEnvironment::Instance()->AtmoSky();
    {
        // The braces end the capture before the changes are sent.
        const EditCapture capture(*this);
        mDeferredActions.Drain();
    }
    SendModifiedBlocks();
    UpdateTouchOverlay();
    menu->UpdateInternal();
}

void GameLogic::SendModifiedBlocks() {
    // The list is emptied before the network is asked for. Changes made while playing alone are
    // thus dropped, and don't pile up to be sent in a later session.
    const std::vector<BlockChange> changes = std::exchange(mModifiedBlocks, {});
    if (changes.empty() || !IsNetworkActive()) {
        return;
    }
    BrickvaleNetwork::BulkBlockChangeMessage message;
    for (const BlockChange& change : changes) {
        message.modifiedBlocks.push_back({change.pos, change.value});
    }
    BrickvaleNetManager::Instance()->Client().Send(message);
}

void GameLogic::UpdateTouchOverlay() {
    const bool hasTouch = forcedTouch || GetDevice<Input>().HasTouchScreen();
    // Even a forced touch overlay stays hidden in VR.
    touchController->GetNode().SetActive(hasTouch && !VRManager::IsVREnabled());
    touchController->canMoveAndSwipe = InGame() && !IsPaused() && !menu->IsOpen();
}

void GameLogic::SetBlock(Vector3 pos, uint32_t blockID, const Ray& ray, const RaycastHit& hit, const RaycastHit& hitSub,
                         bool debugSetBlock) {
    const uint32_t value = BlockValue::WithoutInk(blockID);
    // Half a block is added so that the point lies in the middle of its cell: a corner at (3, 4,
    // 5) becomes (3.5, 4.5, 5.5), and a small rounding error in the transform can't tip it into a
    // neighbour.
    const Vector3 target = terrain->GetNode().InverseTransformPoint(pos) + kCornerToCenter;
    // Values from MAXMATERIALS upwards must not reach TypeOf below, and a position without a chunk
    // has nothing to edit.
    if (value >= Materials::MAXMATERIALS || !terrain->GetChunkByPos(target)) {
        return;
    }
    // Steps against the surface normal into the block that was hit. With a top face at y = 5 and a
    // normal pointing up, 5 - 0.05 = 4.95 lies in the block below the face.
    const Vector3 attach = hitSub.point - hit.normal * kAttachDepth;
    if (debugSetBlock) {
        Log::Info("Pos : {} - Attach Pos : {} - Trans Pos : {}", pos, attach, target);
        return;
    }

    // At the rim of the loaded land, trees that are yet to grow would cover the edit.
    terrain->LoadForEditing(ChunkTerrain::GetIndexByPosition(target));
    // Read before the edit, since DoBlockFX needs to know what was there once it may be gone.
    const uint32_t existingBlock = terrain->GetBlock(target);
    const BlockBase& existingType = terrain->GetBlockBase(target);
    const BlockBase& attachType = terrain->GetBlockBase(attach);
    const BlockBase& newType = terrain->materials->TypeOf(value);
    // The order decides who gets the edit. Tools come first, so they work on triggers too, and air
    // follows, so a trigger can be removed. Any other block aimed at a trigger sets that off and
    // isn't placed.
    if (newType.IsTool()) {
        // A tool works on the target cell if that is solid, otherwise on the block that the ray
        // hit.
        newType.SetOrRemove(*terrain, existingType.Solid ? attach : target, ray, hit, hitSub, true);
    } else if (value == BlockValue::kAir) {
        existingType.SetOrRemove(*terrain, target, ray, hit, hitSub, false);
    } else if (attachType.IsTrigger()) {
        attachType.Trigger(*terrain, attach);
    } else if (existingType.IsTrigger()) {
        existingType.Trigger(*terrain, target);
    } else {
        newType.SetOrRemove(*terrain, target, ray, hit, hitSub, true);
    }
    DoBlockFX(pos, value, existingBlock);
}

// Anything but air sounds and looks like building. Air counts as digging if there was a block
// before, and air on air does nothing. The debris takes its look from the block that was there.
void GameLogic::DoBlockFX(Vector3 pos, uint32_t blockID, uint32_t existingBlock) {
    const Vector3 center = pos + kCornerToCenter;
    Vector3 soundPos = center;
    // Only the edit at the main player's own blockPos is moved closer; edits elsewhere keep their
    // true place.
    if (IsTableTopMode() && mainPlayerLogic && Approximately(pos, mainPlayerLogic->blockPos)) {
        const Vector3 eyes = VRManager::Instance()->centerEyeCam->GetNode().Position();
        // Keeps the direction and replaces the distance: a block 100 units from the eyes is heard
        // from 8 units away on the same line. The dust and debris stay at the block.
        soundPos = eyes + Normalized(pos - eyes) * kTableTopSoundDistance;
    }

    if (blockID != BlockValue::kAir) {
        Audio::PlayAt("stone1", soundPos);
        effects->AddBuildDust(center);
    } else if (existingBlock != BlockValue::kAir) {
        Audio::PlayAt("dig", soundPos);
        effects->AddDebris(center, terrain->materials->TypeOf(existingBlock));
    }
}

void GameLogic::DoExposion(Vector3 center) {
    // Through the block types, as the other peers apply it: else what stood on the crater's rim would fall only there.
    for (const Vector3 cell : GameEvents::Explosion::CellsAround(center)) {
        // A guest may have lit it far from where the host is.
        terrain->LoadForEditing(cell);
        terrain->GetBlockBase(cell).SetOrRemove(*terrain, cell, false);
    }
    Audio::PlayAt("bomb_explosion", center);
}

void GameLogic::AddDust(Vector3 pos) {
    effects->AddDust(pos);
}

// Tells whether a cell holds a block that can be reached, is free, or is neither. A collider
// counts as exposed if one of its six neighbours is air; one that is closed in gives None.
GameLogic::CellAccess GameLogic::EvaluatePosition(Vector3 pos, bool checkForSolidAttach) const {
    const BlockBase& block = terrain->GetBlockBase(pos);
    if (block.IsCollider) {
        const bool exposed = std::ranges::any_of(kNeighbourSteps, [&](Vector3 step) {
            // Air at or below height 0 doesn't count: for a cell at y = 0.5 the step down leads to
            // -0.5, so a block of the lowest layer isn't exposed by its underside.
            return pos.y + step.y > 0.0f && terrain->GetBlockBase(pos + step).mBlockID == BlockValue::kAir;
        });
        return exposed ? CellAccess::ExposedBlock : CellAccess::None;
    }
    const auto isCollider = [&](Vector3 step) { return terrain->GetBlockBase(pos + step).IsCollider; };
    // Without checkForSolidAttach any cell that isn't a collider is free. With it, the cell must
    // also not be solid and must touch a collider, so that a new block has something to hold on
    // to.
    const bool free = !checkForSolidAttach || (!block.Solid && std::ranges::any_of(kNeighbourSteps, isCollider));
    return free ? CellAccess::Free : CellAccess::None;
}

} // namespace Brickvale
