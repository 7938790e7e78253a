/*
 * Rebuilds four planes from their nodes in each late update and publishes them with a centre and a
 * radius as shader globals; the point test reads the same planes.
 */
#include "input/vr/ClippingPlanes.h"

#include "engine/render/ShaderValues.h"

#include <algorithm>

namespace Brickvale {

using namespace Engine;

bool ClippingPlanes::PointInsideClipping(Vector3 position) const {
    // The normals point outwards, so a positive distance to a single plane is enough to be
    // outside.
    return std::ranges::all_of(mPlanes, [&](const Plane& plane) { return plane.SignedDistance(position) <= 0; });
}

void ClippingPlanes::OnLateUpdate() {
    std::array<Vector4, 4> equations;
    for (size_t index = 0; index < mPlanes.size(); ++index) {
        mPlanes[index] = Plane::FromNormalAndPoint(clipPlanes[index]->Up(), clipPlanes[index]->Position());
        equations[index] = {mPlanes[index].normal, mPlanes[index].distance};
    }
    const Vector3 center = GetNode().Position();
    ShaderGlobals().SetVectorArray("_ClipPlanes", equations);
    ShaderGlobals().SetVector("_ClipCenter", {center, 0});
    ShaderGlobals().SetFloat("_ClipRadius", clipRadius);

    if (staySameHeight) {
        GetNode().SetPosition({center.x, mStartHeight, center.z});
    }
}

} // namespace Brickvale
