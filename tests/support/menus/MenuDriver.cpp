/*
 * Looks nodes up by name below the menu's current panel, turns them into screen points through the
 * main camera, and sends mouse, touch, control or text input there, stepping frames so that the
 * menu reacts. `Click` and `Tap` settle the menu first, because a panel in transition would carry
 * the target away from the point just worked out. `PointAt` and `ClickAt` take the menu as it
 * stands.
 */
#include "support/menus/MenuDriver.h"

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/text/TextLabel.h"
#include "engine/text/TextLayout.h"
#include "session/GameLogic.h"
#include "ui/BrickvaleMenuLogic.h"
#include "ui/FloatingMenuLogic.h"
#include "ui/FollowSmooth.h"
#include "ui/KVButtonLogic.h"
#include "ui/TriggerLogic.h"
#include "ui/UIRayCaster.h"
#include "ui/toolkit/Canvas.h"
#include "ui/widgets/CharMarqueeNBSP.h"

using namespace Brickvale;
using namespace Engine;

namespace Testing::Menu {
namespace {

void Step() {
    Application::Current().Step(1.0f / 60.0f);
}

// Looked up anew on each call, since a step may change the current panel.
Node& Panel() {
    return *GameLogic::Instance()->menuLogic->CurPanel();
}

// Hidden nodes are skipped, so a node that exists but does not show gives null, and `Require`
// throws for it.
Node* FindShown(const Node& below, std::string_view name) {
    return below.FindInSubtree(Inactive::Skip, [&](const Node& node) { return node.name == name; });
}

Node& Require(const Node& below, std::string_view name) {
    Node* node = FindShown(below, name);
    if (!node) {
        throw std::runtime_error(fmt::format("{} does not show on {}", name, below.name));
    }
    return *node;
}

} // namespace

void Settle() {
    // Steps before it asks, because input that was just sent starts a transition only once a frame
    // has handled it.
    do {
        Step();
    } while (FloatingMenuLogic::Instance()->InTransition());
    Step();
}

std::string PanelName() {
    return Panel().name;
}

bool Shows(std::string_view name) {
    return FindShown(Panel(), name) != nullptr;
}

KVButtonLogic& Button(std::string_view name) {
    return *Ref(Require(Panel(), name).GetComponent<KVButtonLogic>());
}

bool IsAvailable(std::string_view button) {
    return Button(button).ButState() != KVButtonLogic::State::Disabled;
}

std::string TextOf(std::string_view name, std::string_view label) {
    const Node& node = Require(Panel(), name);
    // With a label given, the search is confined to the named node, so equal label names elsewhere
    // on the panel do not get in the way.
    return Ref((label.empty() ? node : Require(node, label)).GetComponent<TextLabel>())->text;
}

std::string Hovered() {
    const TriggerLogic* trigger = FloatingMenuLogic::Instance()->LastTrigger();
    return trigger ? trigger->GetNode().name : "";
}

Vector2 ScreenPosition(std::string_view name) {
    return Camera::Main()->WorldToScreenPoint(Require(Panel(), name).Position()).XY();
}

void PointAt(std::string_view name) {
    GetDevice<Input>().SendMouseMotion(ScreenPosition(name), {1.0f, 0.0f});
    Step();
}

void Click(std::string_view button) {
    Settle();
    // The point is worked out after settling; taken earlier, it could belong to a panel still on
    // the move.
    ClickAt(ScreenPosition(button));
}

void ClickAt(Vector2 position) {
    Input& input = GetDevice<Input>();
    input.SendMouseMotion(position, {1.0f, 0.0f});
    for (bool down : {true, false}) {
        input.SendMouseButton(MouseButton::Left, down);
        Step();
    }
}

void Tap(std::string_view button) {
    Settle();
    // Taken once, so the touch ends where it began even if the menu moves in answer to it.
    const Vector2 position = ScreenPosition(button);
    for (TouchPhase phase : {TouchPhase::Began, TouchPhase::Ended}) {
        GetDevice<Input>().SendTouch({.phase = phase, .position = position});
        Step();
        Step();
    }
}

void Press(const std::string& control) {
    // Down and up need a frame each; sent within one frame, the press could go unnoticed.
    for (float value : {1.0f, 0.0f}) {
        GetDevice<Input>().SendControl(control, value);
        Step();
    }
}

void Enter(std::string_view text) {
    // The keyboard must be the current panel, or no "Clear" is found and this throws. The text
    // gets a frame of its own before enter confirms it.
    Click("Clear");
    GetDevice<Input>().SendText(text);
    Step();
    Press("<Keyboard>/enter");
}

bool PlaneShows() {
    const FollowSmooth* plane = GameLogic::Instance()->uiPlane;
    return plane && plane->GetNode().IsActiveInTree();
}

// Goes from the canvas to the plane in the world and on to the screen. Dividing the canvas
// position by the size of the UI camera gives a fraction, and taking off a half measures it from
// the plane's centre: on 800 x 600, the pixel (600, 150) becomes (0.25, -0.25).
Vector2 ScreenPositionOnPlane(std::string_view name) {
    const Node& plane = GameLogic::Instance()->uiPlane->GetNode();
    const Canvas& canvas = *Ref(plane.GetComponentInChildren<Canvas>());
    const UIRayCaster& screen = *Ref(plane.GetComponentInChildren<UIRayCaster>());
    const Vector2 pixels = canvas.GetNode().InverseTransformPoint(Require(canvas.GetNode(), name).Position()).XY();
    const Vector2 size = screen.uiCam->PixelSize();
    const Vector2 onPlane = Vector2(pixels.x / size.x, pixels.y / size.y) - Vector2(0.5f, 0.5f);
    return Camera::Main()->WorldToScreenPoint(screen.GetNode().TransformPoint({onPlane, 0.0f})).XY();
}

void ClickOnPlane(std::string_view name) {
    // Does not settle first, unlike `Click`, so the plane should already be at rest.
    ClickAt(ScreenPositionOnPlane(name));
}

std::vector<std::string> MisfitTexts() {
    std::vector<std::string> misfits;
    for (const TextLabel* label : Panel().GetComponentsInChildren<TextLabel>()) {
        const auto* scroller = label->GetNode().GetComponent<Brickvale::ScrollWhenLong>();
        // Text that is too long but scrolls can still be read, so it is no misfit.
        if (!label->Layout().fits && !(scroller && scroller->Scrolls())) {
            misfits.push_back(label->text);
        }
    }
    return misfits;
}

} // namespace Testing::Menu
