/*
 * Adds up frame time and, once the age exceeds lifeTime, destroys the node or hands it to the
 * callback.
 */
#include "foundation/GameObjectAutoDestroy.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace KVCommon {

void GameObjectAutoDestroy::OnLateUpdate() {
    mAge += Engine::Time::Delta();
    if (mAge <= lifeTime) {
        return;
    }
    if (onGameObjectDestroy) {
        onGameObjectDestroy(GetNode());
    } else {
        GetNode().Destroy();
    }
}

} // namespace KVCommon
