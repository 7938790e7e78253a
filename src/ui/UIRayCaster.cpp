/*
 * Turns the mouse position into a point on the canvas and sends enter, exit, press and release
 * events to the elements there. Each update moves the last frame's nodes out of mUnderPointer,
 * fills it again from the canvas's hits and compares the two lists: new nodes are entered, missing
 * ones exited.
 */
#include "ui/UIRayCaster.h"

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/Canvas.h"
#include "ui/toolkit/Toggle.h"

#include <algorithm>
#include <utility>

using namespace Engine;

namespace Brickvale {
namespace {

constexpr float kReach = 10.0f;

bool Contains(const std::vector<Ref<Node>>& nodes, const Node* node) {
    return std::ranges::find(nodes, node, &Ref<Node>::Get) != nodes.end();
}

void Click(Selectable& element) {
    // A Button on the element or its parents wins over a Toggle, and only an element with neither
    // gets OnPointerDown.
    if (Button* button = element.GetNode().GetComponentInParents<Button>()) {
        button->Press();
    } else if (Toggle* toggle = element.GetNode().GetComponentInParents<Toggle>()) {
        toggle->Press();
    } else {
        element.OnPointerDown();
    }
}

} // namespace

void UIRayCaster::OnUpdate() {
    const Nodes previous = std::exchange(mUnderPointer, {});
    const std::optional<Vector2> pointer = PointerOnCanvas();
    // A pointer that leaves the plane leaves everything on it, or what it left would stay lit up.
    if (pointer) {
        SendPointerEvents(canvas->Raycast(*pointer), previous);
    }
    SendExits(previous);
}

void UIRayCaster::OnDisable() {
    // With mUnderPointer emptied first, no node counts as still pointed at, so none is left out of
    // the exits.
    SendExits(std::exchange(mUnderPointer, {}));
}

void UIRayCaster::SendExits(const Nodes& previous) const {
    for (Node* node : previous) {
        Selectable* element = node && !Contains(mUnderPointer, node) ? node->GetComponent<Selectable>() : nullptr;
        if (element) {
            element->OnPointerExit();
        }
    }
}

std::optional<Vector2> UIRayCaster::PointerOnCanvas() const {
    const Camera* camera = Camera::Main();
    if (!camera) {
        return std::nullopt;
    }
    const Ray ray = camera->ScreenPointToRay(GetDevice<Input>().MousePosition());
    const std::optional<RaycastHit> hit = GetNode().GetComponent<BoxCollider>()->Raycast(ray, kReach);
    if (!hit) {
        return std::nullopt;
    }
    // The square's local coordinates run from -0.5 to 0.5, so a hit at (0.25, 0) on a canvas of
    // 800 by 600 pixels becomes (600, 300).
    return Scale(GetNode().InverseTransformPoint(hit->point).XY() + Vector2(0.5f, 0.5f), uiCam->PixelSize());
}

void UIRayCaster::SendPointerEvents(const Nodes& hits, const Nodes& previous) {
    const Input& input = GetDevice<Input>();
    for (Node* node : hits) {
        mUnderPointer.push_back(node);
        Selectable* element = node ? node->GetComponentInParents<Selectable>() : nullptr;
        if (!element) {
            continue;
        }
        if (!Contains(previous, node)) {
            element->OnPointerEnter();
        }
        if (input.WasPressed(MouseButton::Left)) {
            Click(*element);
            // The first element in the hits takes the press alone; nodes behind it get no event
            // from this loop.
            return;
        }
        if (input.WasReleased(MouseButton::Left)) {
            element->OnPointerUp();
        }
    }
}

} // namespace Brickvale
