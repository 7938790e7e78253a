#include "tools/AvatarSwap.h"

#include "engine/core/Application.h"
#include "engine/input/Input.h"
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
    if (terrain) {
        terrain->target = controlled;
    }
}

void AvatarSwap::OnUpdate() {
    if (GetDevice<Input>().WasPressed(Key::Tab)) {
        Swap();
    }
}

} // namespace Brickvale
