#include "ui/toolkit/Canvas.h"

using namespace Engine;

namespace Brickvale {

std::vector<Ref<Node>> Canvas::Raycast(Vector2 position) const {
    const Vector3 point = GetNode().TransformPoint({position, 0.0f});
    std::vector<Ref<Node>> hits;
    for (const PointerTarget* target : GetNode().GetComponentsInChildren<PointerTarget>()) {
        const Vector3 reach = Abs(target->GetNode().InverseTransformPoint(point)) * 2.0f;
        if (target->IsEnabled() && reach.x <= target->size.x && reach.y <= target->size.y) {
            hits.insert(hits.begin(), target->GetNode());
        }
    }
    return hits;
}

} // namespace Brickvale
