/*
 * Instantiates one of three rig templates for the active platform and asks for VR mode on Oculus;
 * `CreateRig` may override the platform that `OnCreate` reads.
 */
#include "input/vr/PlatformSelector.h"

#include "input/vr/VRManager.h"
#include "session/CommandLine.h"

namespace Brickvale {

using namespace Engine;

Node& PlatformSelector::CreateRig(Node& parent) {
    if (GetArg("-oculus")) {
        activePlatform = PlatformEnum::Oculus;
    }
    switch (activePlatform) {
    case PlatformEnum::Oculus:
        return parent.Instantiate(questPrefab);
    case PlatformEnum::Pico:
        return parent.Instantiate(picoPrefab);
    // PSVR2 has no template of its own and gets this one too.
    default:
        return parent.Instantiate(genericPrefab);
    }
}

void PlatformSelector::OnCreate() {
    if (activePlatform == PlatformEnum::Oculus) {
        VRManager::Instance()->SetVRMode(true);
    }
}

} // namespace Brickvale
