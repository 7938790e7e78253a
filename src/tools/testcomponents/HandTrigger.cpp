/*
 * Polls `key` once a frame and calls `action` on the press itself; without an input device or with
 * an empty `action` it does nothing.
 */
#include "tools/testcomponents/HandTrigger.h"

#include "engine/core/Application.h"
#include "engine/input/Input.h"

namespace Brickvale {

void HandTrigger::OnUpdate() {
    const Engine::Input* input = Engine::FindDevice<Engine::Input>();
    if (input != nullptr && input->WasPressed(key) && action) {
        action();
    }
}

} // namespace Brickvale
