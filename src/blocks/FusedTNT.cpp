/*
 * Burns down a fuse while two renderers take turns, then shows the blast and hides the node. The
 * timer runs on each peer by itself, but the blocks are left to the host object, which is asked
 * only by the game's owner.
 */
#include "blocks/FusedTNT.h"

#include "blocks/BlockHost.h"
#include "blocks/Explosion.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"

using namespace Engine;

namespace Brickvale {

void FusedTNT::OnCreate() {
    if (BlockHost* host = BlockHost::Instance()) {
        host->PlaySoundAt("fizz", GetNode().Position());
    }
}

void FusedTNT::OnUpdate() {
    mFuseTime += Time::Delta();
    // With an interval of 0.5 the first 0.25 seconds show `fusedTNT` and the next 0.25 show
    // `fusedTNTBlink`.
    const bool isBright = std::fmod(mFuseTime, blinkInterval) >= blinkInterval / 2;
    fusedTNT->SetEnabled(!isBright);
    fusedTNTBlink->SetEnabled(isBright);
    if (mFuseTime > detonationTime) {
        Detonate();
    }
}

void FusedTNT::Detonate() {
    Node& node = GetNode();
    const auto* collider = node.GetComponent<Collider>();
    const Vector3 centre = collider ? collider->WorldBounds().Center() : node.Position();
    if (explosionFX) {
        // Put under the scene's root and not under this node, which is deactivated just below and
        // would take the effect with it.
        GetScene()
            .Root()
            .Instantiate(explosionFX, centre, node.Rotation())
            .DestroyAfter(GameEvents::Explosion::kEffectSeconds);
    }
    node.SetActive(false);

    if (BlockHost* host = BlockHost::Instance(); host && host->IsGameOwner()) {
        // The other peers' fuses burn a moment later, and must not be cut short.
        constexpr float kLingerSeconds = 0.5f;
        host->QueueExplosion(centre);
        node.DestroyAfter(kLingerSeconds);
    }
}

} // namespace Brickvale
