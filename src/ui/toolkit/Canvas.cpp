/*
 * Finds the pointer targets under a canvas position by testing it in each target's own space.
 */
#include "ui/toolkit/Canvas.h"

#include "ui/toolkit/ScrollView.h"

using namespace Engine;

namespace Brickvale {
namespace {

bool Covers(const Node& node, Vector2 size, Vector3 point) {
    // Doubling the distance from the centre allows a comparison with the full size: a width of 100
    // covers x from -50 to 50, edges included.
    const Vector3 reach = Abs(node.InverseTransformPoint(point)) * 2.0f;
    return reach.x <= size.x && reach.y <= size.y;
}

/// What has scrolled out of its view cannot be pointed at.
bool InsideItsView(const PointerTarget& target, Vector3 point) {
    const ScrollView* view = target.GetNode().GetComponentInParents<ScrollView>();
    return !view || view->size == Vector2() || Covers(view->GetNode(), view->size, point);
}

} // namespace

std::vector<Ref<Node>> Canvas::Raycast(Vector2 position) const {
    const Vector3 point = GetNode().TransformPoint({position, 0.0f});
    std::vector<Ref<Node>> hits;
    for (const PointerTarget* target : GetNode().GetComponentsInChildren<PointerTarget>()) {
        if (target->IsEnabled() && Covers(target->GetNode(), target->size, point) && InsideItsView(*target, point)) {
            // Inserting at the front reverses the order of the walk, so the target visited last
            // leads the list.
            hits.insert(hits.begin(), target->GetNode());
        }
    }
    return hits;
}

} // namespace Brickvale
