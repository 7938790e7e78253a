/*
 * Turns the intentions of a test player into raw input for a mouse with keys, a touch screen or a
 * simulated headset. Each action writes device state and then steps the application, because input
 * only takes effect as frames run. Where a button lies is worked out from the live scene at the
 * moment of the press. The dice are held by reference and must outlive the hands.
 */
#include "e2e/monkey/Hands.h"

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/xr/SimulatedHeadset.h"
#include "engine/xr/Xr.h"
#include "input/BrickvaleTouchController.h"
#include "input/vr/VRManager.h"
#include "session/GameLogic.h"
#include "session/PlayerLogic.h"
#include "ui/FloatingMenuLogic.h"
#include "ui/TriggerLogic.h"

using namespace Brickvale;
using namespace Engine;

namespace Testing {

namespace {

// Each step advances the game by the same time, however long it really takes, so frame counts are
// durations: 30 frames make a second.
constexpr float kFrameSeconds = 1.0f / 30.0f;
constexpr Vector2 kScreenSize(1280, 720);
constexpr int kFlailFrames = 12;
/// How long a finger follows a button that moves, as a menu that grows or glides into place, before it presses anyway.
constexpr int kAimFrames = 30;

Input& Controls() {
    return GetDevice<Input>();
}

Vector2 OnScreen(const Node& node) {
    return Camera::Main()->WorldToScreenPoint(node.Position()).XY();
}

Vector2 AnyPixel(Dice& dice) {
    return {dice.Range(0.0f, kScreenSize.x), dice.Range(0.0f, kScreenSize.y)};
}

// The axes are drawn separately, so a tilt can be longer than 1, up to about 1.41 in a corner.
Vector2 AnyTilt(Dice& dice) {
    return {dice.Spread(1), dice.Spread(1)};
}

/// With a gamepad lying beside them.
class MouseAndKeys final : public Hands {
public:
    explicit MouseAndKeys(Dice& dice) : mDice(dice) {}

    void Press(const Node& button) override {
        // The pointer goes first so that the click lands on the button. Both reach the game in the
        // same frame, as only Hold steps.
        Controls().SendMouseMotion(OnScreen(button), {1, 0});
        Hold("<Mouse>/leftButton");
    }

    void ToggleMenu() override { Hold("<Keyboard>/escape"); }

    void Edit(bool dig) override {
        constexpr float kPixelsPerDegree = 10;
        // Aims at an absolute pitch and turns by the difference, so that looks do not add up until
        // the view is stuck at the sky or the feet. From a pitch of 20 to one of 50, `down` is 30
        // and the mouse moves by -300 vertically.
        const float down = DeltaAngle(GameLogic::Instance()->mainPlayerLogic->pitch, mDice.Range(10.0f, 60.0f));
        Controls().SendMouseMotion({}, Vector2(mDice.Spread(20), -down) * kPixelsPerDegree);
        // Lets the view turn before the click acts on what it points at.
        Wait();
        Hold(dig ? "<Mouse>/leftButton" : "<Mouse>/rightButton");
    }

    void Walk() override {
        Controls().SendKey(Key::Space, mDice.OneIn(2));
        // Three of the six letters are w, so half of the walks go forward. They last 2 to 59
        // frames.
        Hold(fmt::format("<Keyboard>/{}", mDice.Pick(std::string_view("wwwasd"))), mDice.Range(2, 60));
        // Hold lets go of its own key only; the space bar may still be down.
        Controls().SendReleaseAll();
    }

    void Flail() override {
        constexpr const char* kPadButtons[] = {
            "buttonSouth", "buttonWest", "buttonNorth", "buttonEast",   "start",        "dpad/up",      "dpad/down",
            "dpad/left",   "dpad/right", "leftTrigger", "rightTrigger", "leftShoulder", "rightShoulder"};
        constexpr Key kBusyKeys[] = {Key::Escape, Key::Tab, Key::Enter, Key::Backspace, Key::F, Key::Space};
        for (int frame = 0; frame < kFlailFrames; ++frame) {
            // The loop only presses these keys, so they pile up until everything is released at
            // the end. The busy keys below also come up again in between, which makes them act
            // repeatedly.
            Controls().SendKey(static_cast<Key>(mDice.Range(0, static_cast<int>(kKeyCount))), true);
            Controls().SendKey(mDice.Pick(kBusyKeys), mDice.OneIn(4));
            Controls().SendMouseMotion(AnyPixel(mDice), AnyTilt(mDice) * 300.0f);
            Controls().SendMouseButton(mDice.OneIn(2) ? MouseButton::Left : MouseButton::Right, mDice.OneIn(2));
            Controls().SendWheel(mDice.Spread(2));
            Controls().SendControl(fmt::format("<Gamepad>/{}", mDice.Pick(kPadButtons)), mDice.OneIn(2) ? 1.0f : 0.0f);
            Controls().SendControl("<Gamepad>/leftStick", AnyTilt(mDice));
            Wait();
        }
        for (const char* button : kPadButtons) {
            Controls().SendControl(fmt::format("<Gamepad>/{}", button), 0.0f);
        }
        Controls().SendControl("<Gamepad>/leftStick", Vector2());
        Controls().SendReleaseAll();
        Wait();
    }

private:
    // The last frame runs with the control up, so that the next press of the same control counts
    // as a new one.
    static void Hold(const std::string& control, int frames = 1) {
        Controls().SendControl(control, 1.0f);
        Wait(frames);
        Controls().SendControl(control, 0.0f);
        Wait();
    }

    Dice& mDice;
};

class Fingers final : public Hands {
public:
    explicit Fingers(Dice& dice) : mDice(dice) { Controls().SetHasTouchScreen(true); }

    // A tap is a drag of no length.
    void Press(const Node& button) override { Drag(OnScreen(button), {}, 1); }

    void ToggleMenu() override {
        const auto& overlay = *GameLogic::Instance()->touchController;
        Drag(overlay.buttons[BrickvaleTouchController::kMenuButton]->ScreenRect().Center(), {}, 1);
    }

    void Edit(bool dig) override {
        constexpr int kLongPressFrames = 30;
        // Only the time on the glass tells the two apart: the finger is down for 31 frames when
        // digging, just over a second, and for 2 otherwise.
        Drag({mDice.Range(450.0f, 850.0f), mDice.Range(130.0f, 300.0f)}, {}, dig ? kLongPressFrames : 1);
    }

    void Walk() override {
        // A sideways swipe in the middle of the screen comes first, then a drag near the left edge
        // that is held for as long as the walk lasts.
        Drag({700, 400}, {mDice.Spread(200), 0}, 2);
        Drag({170, 150}, AnyTilt(mDice) * 120.0f, mDice.Range(2, 60));
    }

    void Flail() override {
        std::array<bool, 4> isDown{};
        for (int frame = 0; frame < kFlailFrames; ++frame) {
            const int finger = mDice.Range(0, static_cast<int>(isDown.size()));
            const TouchPhase next = mDice.OneIn(2) ? TouchPhase::Moved : TouchPhase::Ended;
            // Keeps each finger's phases in a possible order, however random the rest is: one that
            // is up can only begin, and one that is down moves or ends.
            const TouchPhase phase = isDown[finger] ? next : TouchPhase::Began;
            isDown[finger] = phase != TouchPhase::Ended;
            Controls().SendTouch({finger, phase, AnyPixel(mDice)});
            Wait();
        }
        // Drag uses finger 0 and begins a touch with it, so no finger may stay down after this.
        for (int finger = 0; finger < std::ssize(isDown); ++finger) {
            if (isDown[finger]) {
                Controls().SendTouch({finger, TouchPhase::Canceled, AnyPixel(mDice)});
            }
        }
        Wait(2);
    }

private:
    /// Lands, moves by `way`, rests for `frames` and lifts.
    static void Drag(Vector2 from, Vector2 way, int frames) {
        Controls().SendTouch({0, TouchPhase::Began, from});
        Wait();
        Controls().SendTouch({0, TouchPhase::Moved, from + way});
        Wait(frames);
        Controls().SendTouch({0, TouchPhase::Ended, from + way});
        Wait(2);
    }

    Dice& mDice;
};

class Controllers final : public Hands {
public:
    // Throws std::bad_cast if the backend is not the simulated headset. The state found here is
    // what Rest goes back to.
    explicit Controllers(Dice& dice)
        : mDice(dice), mHeadset(dynamic_cast<SimulatedHeadset&>(GetDevice<Xr>().Backend())), mHead(mHeadset.head),
          mLeft(mHeadset.left), mRight(mHeadset.right) {
        mHeadset.scripted = true;
    }

    /// Looks where the button is and follows it with the fingertip until it lights up under it, as a player does.
    void Press(const Node& button) override {
        const VRManager& vr = *VRManager::Instance();
        const Node& rig = *GameLogic::Instance()->cameraProxy;
        // Unless it holds the menu, the other hand points too, and might rest on another button.
        if (!GameLogic::Instance()->InGame()) {
            (vr.IsRightHandMain() ? mHeadset.left : mHeadset.right).pose->position.z = 0;
        }
        // Each pass takes two frames, so the hand is corrected at most 15 times. The target is
        // worked out anew each time, as the button may still be moving.
        for (int frame = 0; frame < kAimFrames && !IsTouched(button); frame += 2) {
            // A point slightly in front of the button. The distance grows with the rig, so it
            // stays the same to the player: at a scale of 10 it is 0.1 in the world.
            const Vector3 point = button.Position() - button.Forward() * (0.01f * rig.WorldScale().x);
            MainHand().pose->position += rig.InverseTransformPoint(point) -
                                         rig.InverseTransformPoint(vr.IndexMarker(vr.IsRightHandMain()).Position());
            Wait(2);
        }
        Squeeze(MainHand().trigger);
        Rest();
    }

    void ToggleMenu() override { Squeeze(mHeadset.left.menuButton); }

    void Edit(bool dig) override {
        MainHand().pose->rotation = Quaternion::FromEuler(mDice.Range(10.0f, 70.0f), mDice.Spread(60), 0);
        // The pose has to arrive before the button does, or the squeeze would act where the hand
        // pointed before.
        Wait(2);
        Squeeze(dig ? MainHand().grip : MainHand().trigger);
        Rest();
    }

    void Walk() override {
        mHeadset.left.thumbstick = AnyTilt(mDice);
        mHeadset.right.thumbstick = AnyTilt(mDice);
        Wait(mDice.Range(2, 60));
        Rest();
    }

    void Flail() override {
        // Two frames a pass make six different poses.
        for (int frame = 0; frame < kFlailFrames; frame += 2) {
            mHeadset.head = AnyPose();
            // Replaces the whole controller, one time in eight by one without a pose, and then
            // draws each button anew.
            for (XrController* hand : {&mHeadset.left, &mHeadset.right}) {
                *hand = {mDice.OneIn(8) ? std::nullopt : std::optional(AnyPose()), AnyTilt(mDice)};
                for (bool* button :
                     {&hand->trigger, &hand->grip, &hand->primaryButton, &hand->secondaryButton, &hand->menuButton}) {
                    *button = mDice.OneIn(3);
                }
            }
            Wait(2);
        }
        Rest();
    }

private:
    // Compares addresses, so another button of the same name does not count. Without a last
    // trigger nothing is touched.
    static bool IsTouched(const Node& button) {
        const TriggerLogic* touched = GameLogic::Instance()->menu->LastTrigger();
        return touched && &touched->GetNode() == &button;
    }

    XrController& MainHand() { return VRManager::Instance()->IsRightHandMain() ? mHeadset.right : mHeadset.left; }

    XrPose AnyPose() {
        // Within 0.7 of a point at height 1, so between 0.3 and 1.7 high, and turned any way.
        return {Vector3::Up() + mDice.InsideUnitSphere() * 0.7f, Quaternion::FromEuler(mDice.OnUnitSphere() * 180.0f)};
    }

    /// A controller's buttons reach the game a frame after its pose.
    static void Squeeze(bool& button) {
        // The reference is bound once, so the release goes to the button that was pressed, even if
        // the press changes which hand is the main one.
        for (const bool down : {true, false}) {
            button = down;
            Wait(2);
        }
    }

    // Copies whole controllers back, which also lets go of buttons and thumbsticks.
    void Rest() {
        mHeadset.head = mHead;
        mHeadset.left = mLeft;
        mHeadset.right = mRight;
        Wait(2);
    }

    Dice& mDice;
    // Must stay declared before the members at rest, which are initialised from it in this order.
    SimulatedHeadset& mHeadset;
    /// At rest.
    const XrPose mHead;
    const XrController mLeft;
    const XrController mRight;
};

} // namespace

std::unique_ptr<Hands> Hands::Create(Kind kind, Dice& dice) {
    if (kind == Kind::Touch) {
        return std::make_unique<Fingers>(dice);
    }
    if (kind == Kind::Headset) {
        return std::make_unique<Controllers>(dice);
    }
    return std::make_unique<MouseAndKeys>(dice);
}

// The way in which all hands let the game run. A count of zero steps nothing.
void Hands::Wait(int frames) {
    for (int frame = 0; frame < frames; ++frame) {
        Application::Current().Step(kFrameSeconds);
    }
}

} // namespace Testing
