/*
 * Moves control between two avatars. mOlder says which one has it, and OnStart applies that to the
 * motors, the camera, the terrain's target and the heads. Swap flips it and runs OnStart again, so
 * the start and each press of Tab take the same path.
 */
#include "tools/AvatarSwap.h"

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/render/Drawable.h"
#include "session/BlockPlayerModelMotor.h"
#include "session/PlayerModelMotor.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Engine;

namespace Brickvale {

void AvatarSwap::Swap() {
    mOlder = !mOlder;
    OnStart();
}

void AvatarSwap::OnStart() {
    if (!blockAvatar || !olderAvatar || !eye) {
        return;
    }
    blockAvatar->hasControl = !mOlder;
    olderAvatar->hasControl = mOlder;
    Node& controlled = mOlder ? olderAvatar->GetNode() : blockAvatar->GetNode();
    if (mOlder) {
        olderAvatar->AttachCamera(*eye);
    } else {
        blockAvatar->AttachCamera(*eye);
    }
    // The terrain and the heads are optional, unlike the three references tested above.
    if (terrain) {
        terrain->target = controlled;
    }
    ShowHead(blockAvatarHead, mOlder);
    ShowHead(olderAvatarHead, !mOlder);
}

void AvatarSwap::ShowHead(Node* head, bool shown) {
    if (!head) {
        return;
    }
    // Inactive parts are included, so they have the right mode if activated later.
    for (Drawable* part : head->GetComponentsInChildren<Drawable>(Inactive::Include)) {
        part->shadowCasting = shown ? ShadowCasting::On : ShadowCasting::ShadowsOnly;
    }
}

void AvatarSwap::OnUpdate() {
    if (GetDevice<Input>().WasPressed(Key::Tab)) {
        Swap();
    }
}

} // namespace Brickvale
