/*
 * Lets blocks act on the game through the BlockHost interface, without knowing the hub.
 * BuildBlockLinks adds the electric graph to the terrain, which the hub must already have, and
 * puts the host on the hub's node.
 */
#include "content/scenes/BlockLinks.h"

#include "blocks/BlockHost.h"
#include "blocks/circuits/ElectricGraph.h"
#include "presentation/KVAudioController.h"
#include "session/GameLogic.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Engine;

namespace Brickvale {
namespace {

class HubBlockHost final : public BlockHost {
public:
    explicit HubBlockHost(GameLogic& hub) : mHub(hub) {}

    bool IsGameOwner() const override { return mHub.IsGameOwner(); }

    void QueueExplosion(Vector3 centre) override {
        // Queued, not run here. `centre` is copied because the parameter is gone when the action
        // runs; the hub is held by reference and must still exist then.
        mHub.DeferredActions().Add([&hub = mHub, centre] { hub.DoExposion(centre); });
    }

    void PlaySoundAt(std::string_view item, Vector3 position) override {
        KVAudioController::PlaySoundAt(item, position);
    }

private:
    GameLogic& mHub;
};

} // namespace

void BuildBlockLinks(GameLogic& hub) {
    ElectricGraph::AddTo(*hub.terrain);
    hub.GetNode().AddComponent<HubBlockHost>(hub);
}

} // namespace Brickvale
