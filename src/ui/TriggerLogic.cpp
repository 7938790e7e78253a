/*
 * Keeps one hover flag per pointer and turns the flags into visible feedback. The setters and
 * Contains go through SetFlag, which raises TriggerChanged and switches the button's hoveredViz at
 * once, while the scale and the info label wait for the next OnUpdate. OnStart registers the
 * trigger with the floating menu if there is one, and OnDestroy takes it out again.
 */
#include "ui/TriggerLogic.h"

#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/text/TextLabel.h"
#include "ui/FloatingMenuLogic.h"
#include "ui/KVButtonLogic.h"

using namespace Engine;

namespace Brickvale {

void TriggerLogic::Reset() {
    SetTriggeredRight(false);
    SetTriggeredLeft(false);
}

std::optional<float> TriggerLogic::RayCast(const Ray& ray, float maxDistance) const {
    const std::optional<RaycastHit> hit = mCollider->Raycast(ray, maxDistance);
    return hit ? std::optional(hit->distance) : std::nullopt;
}

bool TriggerLogic::Contains(Vector3 position, bool rightPointer) {
    // A hand cannot be held on a plate as thin as a button, so a fingertip a little in front or behind counts too.
    constexpr float kReachMetres = 0.03f;
    constexpr float kSlackMetres = 0.001f;
    const Camera* eyes = Camera::Main();
    // Dividing by the main camera's scale turns world units into the viewer's metres: at a scale
    // of 2, a gap of 0.04 along z counts as 0.02 and is within reach.
    const float metre = eyes ? eyes->GetNode().WorldScale().x : 1.0f;
    const Vector3 gap = GetNode().InverseTransformDirection(position - mCollider->ClosestPoint(position)) / metre;
    const bool inside = std::abs(gap.z) <= kReachMetres && Length(gap.XY()) <= kSlackMetres;
    SetFlag(rightPointer ? mRight : mLeft, inside);
    return inside;
}

void TriggerLogic::ButtonTest() const {
    Log::Info("Button :{} clicked!", GetNode().name);
}

void TriggerLogic::OnCreate() {
    mCollider = GetNode().GetComponent<Engine::Collider>();
    mButtonLogic = GetNode().GetComponent<KVButtonLogic>();
}

void TriggerLogic::OnEnable() {
    triggersRelayout = true;
}

void TriggerLogic::OnStart() {
    mStartScale = GetNode().LocalScale();
    if (FloatingMenuLogic* menu = FloatingMenuLogic::Instance()) {
        menu->AddTrigger(*this);
    }
}

void TriggerLogic::OnUpdate() {
    const FloatingMenuLogic* menu = FloatingMenuLogic::Instance();
    // While the menu is in transition, scale and label stay as they are.
    if (menu && menu->InTransition()) {
        return;
    }
    const bool hovered = ShowsHover();
    const Vector3 scale = hovered ? Scale(mStartScale, selectionScale) : mStartScale;
    if (scale != GetNode().LocalScale()) {
        GetNode().SetLocalScale(scale);
    }
    if (info) {
        info->GetNode().SetActive(hovered || permaText);
    }
}

void TriggerLogic::OnDisable() {
    SetTriggeredLeft(false);
    SetTriggeredRight(false);
    triggersRelayout = true;
}

void TriggerLogic::OnDestroy() {
    if (FloatingMenuLogic* menu = FloatingMenuLogic::Instance()) {
        menu->RemoveTrigger(*this);
    }
}

void TriggerLogic::SetFlag(bool& flag, bool value) {
    if (flag == value) {
        return;
    }
    // Listeners are told before the assignment, so during the event the flag still reads as the
    // old value and the new one is only in the argument.
    TriggerChanged.Raise(*this, value);
    flag = value;
    if (mButtonLogic && mButtonLogic->hoveredViz) {
        mButtonLogic->hoveredViz->SetActive(ShowsHover());
    }
}

bool TriggerLogic::ShowsHover() const {
    return (mLeft || mRight) && !(mButtonLogic && mButtonLogic->ButState() == KVButtonLogic::State::Disabled);
}

} // namespace Brickvale
