/*
 * Copies the clock out of the simulation where it has authority, and into it everywhere else.
 */
#include "session/GameSync.h"

#include "presentation/WorldSimulation.h"

namespace Brickvale {

void GameSync::OnLateUpdate() {
    if (HasAuthority()) {
        worldTime = wSimulation->worldTime;
    } else {
        wSimulation->worldTime = worldTime;
    }
}

} // namespace Brickvale
