/*
 * Tests the screen fade as a queue: an action handed over darkens the view, runs once it is dark,
 * and the view then clears again unless told to stay. Actions note their name, the flag they were
 * given and the alpha at that moment, so one string shows both order and timing. A fade takes
 * about two seconds, which the waiting times below rely on.
 */
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "presentation/ScreenFade.h"
#include "support/EngineTest.h"

#include <gmock/gmock.h>

using namespace Engine;
using namespace Brickvale;
using testing::ElementsAre;

namespace {

class Fades : public Testing::EngineTest {
protected:
    ScreenFade& fade = root.AddChild("Eye").AddComponent<ScreenFade>();
    std::vector<std::string> calls;

    // One frame lets the fade create its overlay, which the tests look up by path and dereference
    // unchecked.
    Fades() { Step(); }

    ScreenFade::Action Note(std::string name) {
        return [this, name](bool dark) { calls.push_back(fmt::format("{} {} {}", name, dark, fade.CurrentAlpha())); };
    }

    MeshRenderer& Overlay() { return *root.Find("Eye/FadeObject")->GetComponent<MeshRenderer>(); }
};

TEST_F(Fades, RunTheirActionsInOrderInTheDarkAlsoWhileTimeStandsStill) {
    Time::SetScale(0);
    std::vector<bool> ends;
    fade.FadeFinished.Subscribe(root, [&](bool dark) { ends.push_back(dark); });
    fade.Do(Note("first"));
    // An action that throws must not keep the next one from running.
    fade.Do([](bool) { throw std::runtime_error("a failed action"); });
    fade.Do(Note("second"));

    // With the time scale at 0 the fade still has to advance. 60 frames are about half of its way.
    Step(60);
    EXPECT_NEAR(Overlay().GetMaterial()->MainColor().a, 0.5f, 0.03f);
    ASSERT_TRUE(StepUntil([&] { return !fade.IsFading(); }, 62));
    // The actions wait for the frame after the fade has ended, so the screen has been fully dark
    // for a moment.
    EXPECT_TRUE(calls.empty());
    Step();
    EXPECT_THAT(calls, ElementsAre("first true 1", "second true 1"));

    StepSeconds(2.1f);
    EXPECT_THAT(ends, ElementsAre(true, false));
    EXPECT_FALSE(Overlay().IsEnabled());
}

TEST_F(Fades, RunActionsThatActionsAddInTheSamePass) {
    fade.Do([&](bool) { fade.Do(Note("inner")); });
    // 125 frames cover one fade, so an inner action that waited for another would come too late.
    ASSERT_TRUE(StepUntil([&] { return !calls.empty(); }, 125));
    EXPECT_TRUE(calls.front().starts_with("inner true"));
    StepSeconds(5);
    EXPECT_EQ(fade.CurrentAlpha(), 0);
}

TEST_F(Fades, EndAlsoWhenOneIsAskedForDuringAnother) {
    fade.Do(Note("reset"));
    StepSeconds(3);
    // After 3 seconds the view is already clearing, so this request arrives in the middle of a
    // fade.
    fade.FadeIn();
    StepSeconds(2.1f);
    EXPECT_EQ(fade.CurrentAlpha(), 0);
}

TEST_F(Fades, StayDarkUntilAskedAndAnActionDuringTheFadeInGetsItsResult) {
    fade.autoFadeIn = false;
    fade.Do(Note("load"));
    StepSeconds(5);
    EXPECT_EQ(fade.CurrentAlpha(), 1);

    fade.FadeIn();
    // Asked for while the view clears, the action does not darken it again: it runs at the end
    // with false and alpha 0.
    fade.Do(Note("late"));
    StepSeconds(2.1f);
    EXPECT_THAT(calls, ElementsAre("load true 1", "late false 0"));
}

TEST_F(Fades, CanBeSkippedAndShowTheDarkestLevel) {
    fade.Do(Note("now"), true);
    // A skipped fade runs its action at once and still reports dark, although the alpha is 0.
    EXPECT_THAT(calls, ElementsAre("now true 0"));

    fade.SetExplicitFade(0.5f);
    fade.FadeIn();
    EXPECT_FALSE(fade.IsFading());
    fade.SetUIFade(1.5f);
    // The higher level wins over the explicit 0.5 and is reported as 1, while the material further
    // down receives an explicit 1.5 unclamped.
    EXPECT_EQ(fade.CurrentAlpha(), 1);
    fade.SetExplicitFade(1.5f);
    EXPECT_EQ(Overlay().GetMaterial()->MainColor().a, 1.5f);
}

} // namespace
