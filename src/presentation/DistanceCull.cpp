/*
 * Compares the horizontal distance to a target with a limit each frame and switches the node's
 * renderer only when the result changes.
 */
#include "presentation/DistanceCull.h"

#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"

using namespace Engine;

namespace Brickvale {

void DistanceCull::OnStart() {
    if (!activeTarget && Camera::Main()) {
        activeTarget = Camera::Main()->GetNode();
    }
}

void DistanceCull::OnUpdate() {
    if (!activeTarget) {
        return;
    }
    const float squaredDistance = LengthSquared((activeTarget->Position() - GetNode().Position()).XZ());
    const float limit = cullDistance * cullDistance;
    // Both sides are squared, so 64 is tested as 4096; exactly at the limit the state stays as it
    // is.
    if (mCulled ? squaredDistance < limit : squaredDistance > limit) {
        mCulled = !mCulled;
        if (auto* drawable = GetNode().GetComponent<Drawable>()) {
            drawable->SetEnabled(!mCulled);
        }
    }
}

} // namespace Brickvale
