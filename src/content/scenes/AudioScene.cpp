/*
 * Fills the sound device from the catalogue, then hangs the audio controller and the world
 * simulation below the hub's node. The simulation takes the environment's instance as it is at
 * that moment.
 */
#include "content/scenes/AudioScene.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/Application.h"
#include "engine/core/Paths.h"
#include "presentation/KVAudioController.h"
#include "presentation/KVEnvironment.h"
#include "presentation/WorldSimulation.h"
#include "session/GameLogic.h"

using namespace Engine;

namespace Brickvale {

void AddAudioItems() {
    for (AudioItem& item : ReadAudioCatalogue(AssetPath("audio/items.json"))) {
        // Clips are opened before the move, which gives the item up to the device.
        item.OpenClips(AssetPath("sounds"));
        GetDevice<AudioDevice>().AddItem(std::move(item));
    }
}

void BuildAudio(GameLogic& hub) {
    AddAudioItems();
    hub.GetNode().AddChild("Audio").AddComponent<KVAudioController>();

    hub.worldSimulation = hub.GetNode().AddChild("WorldSimulation").AddComponent<WorldSimulation>();
    hub.worldSimulation->environment = KVEnvironment::Instance();
}

} // namespace Brickvale
