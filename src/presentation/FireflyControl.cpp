/*
 * Starts or stops a particle system on the update that sees the night flag change.
 */
#include "presentation/FireflyControl.h"

#include "engine/render/ParticleSystem.h"

namespace Brickvale {

void FireflyControl::OnUpdate() {
    if (std::exchange(mWasNight, isNight) != isNight) {
        isNight ? pSystem->Play() : pSystem->Stop();
    }
}

} // namespace Brickvale
