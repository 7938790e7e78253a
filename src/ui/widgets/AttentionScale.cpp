/*
 * Swings the node's scale at a steady rate between its starting size and `maxScale` times that.
 */
#include "ui/widgets/AttentionScale.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"

using namespace Engine;

namespace Brickvale {

void AttentionScale::OnStart() {
    mStartScale = GetNode().LocalScale();
}

void AttentionScale::OnUpdate() {
    // With the defaults the factor climbs from 1 to 2 in one second and returns in the next.
    const float growth =
        maxScale > 1.0f ? PingPong(static_cast<float>(Time::RealNow()) * speed, maxScale - 1.0f) : 0.0f;
    GetNode().SetLocalScale(mStartScale * (1.0f + growth));
}

} // namespace Brickvale
