/*
 * Adds up frame time and launches one projectile whenever the interval has passed.
 */
#include "blocks/FireballTrigger.h"

#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "foundation/GameObjectAutoDestroy.h"

using namespace Engine;

namespace Brickvale {

void FireballTrigger::OnUpdate() {
    mSinceLastTrigger += Time::Delta();
    if (mSinceLastTrigger <= intervall) {
        return;
    }
    // Keeps the remainder so that the rhythm does not drift. After 7 seconds with an interval of
    // 3, one projectile leaves and 1 second is carried over.
    mSinceLastTrigger = std::fmod(mSinceLastTrigger, intervall);

    GetNode().Instantiate(triggerPrefab, [this](Node& projectile) {
        constexpr float kFlightSeconds = 5;
        projectile.SetLocalPosition(Vector3::Zero());
        // Must come before `Forward()` is read, since the launch direction follows from this
        // rotation.
        projectile.SetLocalRotation(Quaternion::Identity());
        if (auto* body = projectile.GetComponent<RigidBody>()) {
            body->velocity = projectile.Forward() * speed;
        }
        projectile.AddComponent<KVCommon::GameObjectAutoDestroy>().lifeTime = kFlightSeconds;
    });
}

} // namespace Brickvale
