/*
 * Subscribes to the trigger collider on its own node at creation, and passes each entry on.
 */
#include "session/JumpScript.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"

using namespace Engine;

namespace Brickvale {

void JumpScript::OnCreate() {
    if (auto* trigger = GetNode().GetComponent<Collider>()) {
        trigger->TriggerEntered.Subscribe(*this, &JumpScript::OnEntered);
    }
}

void JumpScript::OnEntered(Collider& visitor) {
    Log::Info("Trigger enter : {}", visitor.GetNode().name);
    // Only components on the visiting collider's own node are asked, not those on its parents.
    for (JumpReceiver* receiver : visitor.GetNode().GetComponents<JumpReceiver>()) {
        receiver->OnJump();
    }
}

} // namespace Brickvale
