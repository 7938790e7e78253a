/*
 * Converts ray hits to and from their message form, which drops the third barycentric coordinate.
 */
#include "net/GameMessages.h"

#include "engine/physics/RaycastHit.h"

using namespace Engine;

namespace BrickvaleNetwork {

PlayerActionMessage::RaycastHitMsg PlayerActionMessage::RaycastHitMsg::From(const RaycastHit& hit) {
    return {hit.point, hit.normal, hit.distance, hit.barycentricCoordinate.XY()};
}

PlayerActionMessage::RaycastHitMsg::operator RaycastHit() const {
    // That coordinate returns as 0: {0.2, 0.3, 0.5} becomes {0.2, 0.3, 0}.
    return {.point = point, .normal = normal, .distance = distance, .barycentricCoordinate = {uv, 0.0f}};
}

} // namespace BrickvaleNetwork
