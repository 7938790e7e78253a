/*
 * Places the camera on the ray from the target along `dir`, at full distance or just before the
 * terrain hit.
 */
#include "tools/testcomponents/ThirdPersonCam.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/RaycastHit.h"
#include "legacy/BlockTerrain.h"

using namespace Engine;

namespace Brickvale {

void ThirdPersonCam::OnStart() {
    terrain = GetScene().FindComponent<BlockTerrain>(Inactive::Include);
    dir = Normalized(dir);
}

// Without a hit the camera stands at 6 - 0.3 = 5.7 with the default values. A hit at exactly 6
// gives the same place, so the view does not jump there.
void ThirdPersonCam::OnLateUpdate() {
    if (!target) {
        return;
    }
    const Vector3 from = target->Position();
    RaycastHit hit;
    RaycastHit hitSub;
    Vector3 position = from + dir * (camOffsetDistance - camRadius);
    if (terrain && terrain->Raycast(Ray(from, dir), hit, hitSub, camOffsetDistance, true)) {
        // A hit nearer than the radius puts the camera past the target.
        position = hitSub.point - dir * camRadius;
    }
    GetNode().SetPosition(position);
    GetNode().SetRotation(Quaternion::LookRotation(-dir));
}

} // namespace Brickvale
