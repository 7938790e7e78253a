/*
 * Drives the on-screen touch controller with simulated fingers and checks the events it raises and
 * the stick, swipe and button state it publishes. The events are written as words into one string,
 * so that their order and number are compared along with their kind. The published state is static
 * and so shared by the whole process, which is why several tests end by checking that it has gone
 * back to rest.
 */
#include "engine/input/Input.h"
#include "engine/render/AlphaGroup.h"
#include "engine/render/SpriteRenderer.h"
#include "input/BrickvaleTouchController.h"
#include "support/EngineTest.h"
#include "support/MathMatchers.h"

namespace Brickvale {
namespace {

using namespace Engine;
using Testing::IsNear;

// On a screen of 1280 x 720.
constexpr Vector2 kInStickArea(200, 150);
constexpr Vector2 kInSwipeArea(700, 500);
constexpr Vector2 kInNonClickArea(900, 100);
constexpr Vector2 kOnButton(1200, 600);

class TouchOverlay : public Testing::EngineTest {
protected:
    // The overlay's references are filled in while its node is being added, so they are set before
    // the first step runs.
    TouchOverlay() {
        root.AddChild("Overlay", [this](Node& node) { Build(node); });
        KVTouchController::ButtonPressed.Subscribe(root,
                                                   [this](int index) { events += fmt::format("button{} ", index); });
        KVTouchController::SwipePressed.Subscribe(root, [this](bool down) { events += down ? "down " : "up "; });
        // Only x is recorded, which is enough to tell the places of the taps apart.
        KVTouchController::SwipePrimary.Subscribe(root, [this](Vector2 at) { events += fmt::format("tap@{} ", at.x); });
        KVTouchController::SwipeSecondary.Subscribe(root, [this](bool on) { events += on ? "long " : "short "; });
        Step();
    }

    void Build(Node& node) {
        const auto addImage = [&](Vector2 position = {}) -> ScreenImage& {
            auto& image = node.AddChild("Image").AddComponent<ScreenImage>();
            image.size = {100, 100};
            image.GetNode().SetLocalPosition({position, 0});
            return image;
        };
        group = &node.AddComponent<AlphaGroup>();
        overlay = &node.AddComponent<BrickvaleTouchController>();
        overlay->canvas = node;
        overlay->swipeRect = {0, 0, 1, 1};
        overlay->stickBkg = addImage();
        overlay->stick = addImage();
        overlay->swipe = addImage();
        overlay->swipeSecondary = addImage();
        // There is a single button, so 0 is the only valid index.
        overlay->buttons = {addImage(kOnButton)};
    }

    // Gives each touch event a frame of its own, so that a landing and a lift are not seen
    // together.
    void Finger(TouchPhase phase, Vector2 position, int id = 0) {
        input.SendTouch({id, phase, position});
        Step();
    }

    void Land(Vector2 position, int id = 0) { Finger(TouchPhase::Began, position, id); }
    void Move(Vector2 position, int id = 0) { Finger(TouchPhase::Moved, position, id); }
    void Lift(Vector2 position, int id = 0) { Finger(TouchPhase::Ended, position, id); }
    // Empties the record, so that each check covers only what happened since the one before.
    std::string TakeEvents() { return std::exchange(events, {}); }

    Input& input = app.AddDevice<Input>();
    BrickvaleTouchController* overlay = nullptr;
    AlphaGroup* group = nullptr;
    std::string events;
};

TEST_F(TouchOverlay, ATapActsUnlessItIsInANonClickArea) {
    Land(kInSwipeArea);
    Lift(kInSwipeArea);
    EXPECT_EQ(TakeEvents(), "down tap@700 up ");
    Land(kInNonClickArea);
    StepSeconds(1);
    Lift(kInNonClickArea);
    EXPECT_EQ(TakeEvents(), "down up ");
}

TEST_F(TouchOverlay, OneThumbWalksWhileTheOtherLooks) {
    Land(kInStickArea);
    Land(kInSwipeArea, 1);
    // Fourteen pixels are still too few to count as walking.
    Move(kInStickArea + Vector2(14, 0));
    EXPECT_EQ(KVTouchController::stickLeft, Vector2());
    Move(kInStickArea + Vector2(0, 300));
    EXPECT_THAT(KVTouchController::stickLeft, IsNear(Vector2(0, 1)));
    // The finger is 300 pixels away, but the knob stops 50 pixels from where the finger landed.
    EXPECT_THAT(overlay->stick->ScreenRect().Center(), IsNear(kInStickArea + Vector2(0, 50)));

    Move(kInSwipeArea + Vector2(10, 0), 1);
    Move(kInSwipeArea + Vector2(138, 0), 1);
    // Only the 128 pixels moved since the previous frame count, at 0.225 each: 128 x 0.225 = 28.8.
    EXPECT_THAT(KVTouchController::swipeDelta, IsNear(Vector2(28.8f, 0)));
    StepSeconds(1);
    EXPECT_EQ(KVTouchController::swipeDelta, Vector2());

    Lift(kInSwipeArea, 1);
    // A cancelled touch has to free the stick just as a lifted one does.
    Finger(TouchPhase::Canceled, kInStickArea);
    Step();
    // The finger that swiped gives neither a tap nor a long press, although it rested for a
    // second.
    EXPECT_EQ(TakeEvents(), "down up ");
    EXPECT_EQ(KVTouchController::stickLeft, Vector2());
    EXPECT_EQ(overlay->TouchCount(), 0);
}

TEST_F(TouchOverlay, ALongPressRepeatsAndEndsWhereverTheFingerLifts) {
    for (const Vector2 end : {kInSwipeArea, kInNonClickArea}) {
        Land(kInSwipeArea);
        StepSeconds(1.9f);
        // While the long press lasts, swipe refers to the secondary image.
        EXPECT_EQ(overlay->swipe, overlay->swipeSecondary);
        Move(end);
        Lift(end);
        // The press repeats while it is held but is closed by one "short", and no tap follows it.
        EXPECT_EQ(TakeEvents(), "down long long short up ");
    }
}

TEST_F(TouchOverlay, ASwipeThatStartsAsTheLongPressIsDueLeavesNoneOpen) {
    // With frames of 0.1 seconds, landing and seven more steps make 0.8 seconds, and the move
    // arrives in the very next frame. A "long" there would have to be closed by a "short", so
    // neither may appear.
    frameSeconds = 0.1f;
    Land(kInSwipeArea);
    Step(7);
    Move(kInSwipeArea + Vector2(50, 0));
    Lift(kInSwipeArea);
    EXPECT_EQ(TakeEvents(), "down up ");
}

TEST_F(TouchOverlay, HidingTheOverlayLetsGoOfEverything) {
    Land(kInStickArea);
    Move(kInStickArea + Vector2(50, 0));
    Land(kInSwipeArea, 1);
    StepSeconds(1);
    overlay->GetNode().SetActive(false);
    // No finger is lifted: hiding alone closes the long press first and then the swipe.
    EXPECT_EQ(TakeEvents(), "down long short up ");
    EXPECT_EQ(KVTouchController::stickLeft, Vector2());
}

TEST_F(TouchOverlay, AButtonBelongsToTheLastFingerOnIt) {
    Land(kOnButton);
    EXPECT_TRUE(KVTouchController::Button(0).isTriggered);
    Land(kOnButton, 1);
    Lift(kOnButton);
    // The first finger's lift changes nothing, since the second now holds the button; only its own
    // lift releases it.
    EXPECT_EQ(KVTouchController::Button(0), KVGamePadButton{.isPressed = true});
    Lift(kOnButton, 1);
    EXPECT_EQ(KVTouchController::Button(0), KVGamePadButton{.isReleased = true});
    EXPECT_EQ(TakeEvents(), "button0 button0 ");

    // Indices outside the list are tolerated: hiding does nothing, and reading gives a button at
    // rest.
    overlay->SetButtonShown(7, false);
    EXPECT_EQ(KVTouchController::Button(-1), KVGamePadButton());
}

TEST_F(TouchOverlay, InClickOnlyModeOneFingerClicksAnywhere) {
    overlay->clickOnly = true;
    Land(kOnButton);
    Land(kInStickArea, 1);
    Move(kInStickArea + Vector2(50, 0), 1);
    Lift(kOnButton);
    // The touch on the button becomes a plain tap without a button event, and the second finger
    // moves no stick.
    EXPECT_EQ(TakeEvents(), "down tap@1200 up ");
    EXPECT_EQ(KVTouchController::stickLeft, Vector2());
}

TEST_F(TouchOverlay, FadesOutAfterTheLastTouch) {
    overlay->inactiveFade = true;
    Land(kInSwipeArea);
    Lift(kInSwipeArea);
    StepSeconds(1.9f);
    EXPECT_TRUE(overlay->IsInUse());
    StepSeconds(0.6f);
    // The lift was 2.5 seconds ago. The overlay is half faded, yet already counts as out of use.
    EXPECT_NEAR(group->alpha, 0.5f, 0.02f);
    EXPECT_FALSE(overlay->IsInUse());
}

} // namespace
} // namespace Brickvale
