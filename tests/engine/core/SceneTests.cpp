/*
 * Checks the order and the robustness of the scene's callbacks, routines and events. Probes and a
 * probe device write what happens to them into one shared journal, and the tests compare that
 * journal with the expected order, often after emptying it of the setup. Hooks let a probe act
 * from inside a callback, for instance by destroying its own tree. Time moves when a test steps
 * the application, which makes clocks and waits exact.
 */
#include "engine/core/Singleton.h"
#include "engine/core/SystemTimer.h"
#include "engine/core/Time.h"
#include "support/EngineTest.h"
#include "support/MathMatchers.h"

#include <csignal>

using namespace Engine;
using namespace Testing;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using Journal = std::vector<std::string>;

/// Writes each callback into a journal as "<node>.<callback>", then runs the hook of that name.
class Probe final : public Component {
public:
    std::map<std::string, std::function<void()>> hooks;

    explicit Probe(Journal& journal) : mJournal(journal) {}

    // The entry is written before the hook runs, and nothing is touched after it, since a hook may
    // destroy this probe.
    void Note(const std::string& callback) {
        mJournal.push_back(GetNode().name + '.' + callback);
        if (hooks.contains(callback)) {
            hooks[callback]();
        }
    }

private:
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnStart() override { Note("start"); }
    void OnFixedUpdate() override { Note("fixed"); }
    void OnUpdate() override { Note("update"); }
    void OnLateUpdate() override { Note("late"); }
    void OnDisable() override { Note("disable"); }
    void OnQuit() override { Note("quit"); }
    void OnDestroy() override { Note("destroy"); }

    Journal& mJournal;
};

class ProbeDevice final : public Device {
public:
    explicit ProbeDevice(Journal& journal) : mJournal(journal) {}
    // Shows when the device goes relative to the nodes, whose last entries are in the same
    // journal.
    ~ProbeDevice() override { mJournal.push_back("device gone"); }

private:
    void BeginFrame() override { mJournal.push_back("receive"); }
    void FixedStep() override { mJournal.push_back("physics"); }
    void EndUpdate() override { mJournal.push_back("send"); }
    void Render() override { mJournal.push_back("render"); }

    Journal& mJournal;
};

// The wait and the text are taken by value, so they live in the coroutine while it is suspended.
// The probe is a reference and has to exist when the wait ends.
Routine NoteAfter(Probe& probe, auto wait, std::string text) {
    co_await wait;
    probe.Note(text);
}

/// A base of the fixture, so that the journal outlives the scene.
struct JournalOwner {
    Journal journal;
};

class SceneTest : protected JournalOwner, public EngineTest {
protected:
    Probe& AddProbe(Node& parent, const std::string& name) {
        return parent.AddChild(name).AddComponent<Probe>(journal);
    }
    // Hands over the entries and leaves the journal empty, so the next check sees only what
    // happened since.
    Journal TakeJournal() { return std::exchange(journal, {}); }
    bool Saw(const std::string& entry) const { return std::ranges::count(journal, entry) > 0; }
};

TEST_F(SceneTest, AFrameRunsItsPhasesInOrder) {
    app.AddDevice<ProbeDevice>(journal);
    Probe& probe = AddProbe(root, "a");
    probe.StartRoutine(NoteAfter(probe, EndOfFrame(), "end of frame"));
    probe.StartRoutine(NoteAfter(probe, NextFrame(), "routine"));
    // Destroy waits for the end of the frame, so the node still goes through every phase before it
    // is disabled.
    probe.GetNode().Destroy();

    // 0.03 seconds is enough for one fixed step and too short for two, hence the single "a.fixed"
    // and "physics".
    app.Step(0.03f);

    EXPECT_THAT(journal,
                ElementsAre("a.create", "a.enable", "receive", "a.start", "a.fixed", "physics", "a.update", "a.routine",
                            "a.late", "send", "render", "a.end of frame", "a.disable", "a.destroy"));
}

TEST_F(SceneTest, ASceneIsWiredBeforeItWakesDownTheTree) {
    scene.Build([&](Node& top) {
        Probe& parent = AddProbe(top, "parent");
        AddProbe(top, "disabled").SetEnabled(false);
        AddProbe(top, "inactive").GetNode().SetActive(false);
        AddProbe(parent.GetNode(), "child");
        // Callbacks are held back while Build runs its function, so nodes can be linked before any
        // of them wakes.
        EXPECT_THAT(journal, IsEmpty());
    });
    // Follows the tree and not the order of adding: "child" was added last but wakes right after
    // its parent. A disabled component is created but not enabled, and one on an inactive node
    // gets neither callback.
    EXPECT_THAT(TakeJournal(),
                ElementsAre("parent.create", "parent.enable", "child.create", "child.enable", "disabled.create"));

    root.Find("parent")->SetActive(false);
    EXPECT_THAT(TakeJournal(), ElementsAre("parent.disable", "child.disable"));
    // The child's own flag is unchanged; its parent is what switches it off.
    EXPECT_TRUE(root.Find("parent/child")->IsActive());
    EXPECT_FALSE(root.Find("parent/child")->IsActiveInTree());
    Step();
    EXPECT_THAT(journal, IsEmpty());

    root.Find("parent/child")->SetParent(root);
    // Moved below an active parent, the child is enabled again but not created a second time.
    EXPECT_THAT(TakeJournal(), ElementsAre("child.enable"));
}

TEST_F(SceneTest, SearchesGoInSceneOrderAndSkipInactiveNodesUnlessAsked) {
    Probe& first = AddProbe(root, "first");
    Probe& last = AddProbe(root, "last");
    Probe& nested = AddProbe(first.GetNode(), "nested");
    // "nested" was added last but comes second, because a node's children are visited before its
    // next sibling.
    EXPECT_THAT(scene.FindComponents<Probe>(), ElementsAre(&first, &nested, &last));

    first.GetNode().SetActive(false);
    EXPECT_EQ(scene.FindComponent<Probe>(), &last);
    EXPECT_EQ(scene.FindComponent<Probe>(Inactive::Include), &first);

    Node& leaf = nested.GetNode().AddChild("leaf");
    // The probe on "nested" is active itself, but its parent is not, so it is skipped unless asked
    // for.
    EXPECT_EQ(leaf.GetComponentInParents<Probe>(), nullptr);
    EXPECT_EQ(leaf.GetComponentInParents<Probe>(Inactive::Include), &nested);
}

TEST_F(SceneTest, AnyCallbackMayDestroyItsOwnTree) {
    // One round for each callback, in which the child destroys the parent node it shares with a
    // sibling.
    for (const std::string callback : {"create", "enable", "start", "fixed", "update", "late", "disable", "destroy"}) {
        SCOPED_TRACE(callback);
        journal.clear();
        Ref<Probe> child;
        // The hook is set inside the setup function, before the new nodes wake, so that it can
        // catch even "create".
        const Ref<Node> top = root.AddChild("top", [&](Node& node) {
            child = AddProbe(node, "child");
            child->hooks[callback] = [&node] { node.DestroyNow(); };
            AddProbe(node, "sibling");
        });
        app.Step(0.03f);
        // The "disable" and "destroy" hooks fire when something else removes the child, so the
        // child's node is destroyed here to set them off.
        if (child) {
            child->GetNode().DestroyNow();
        }
        EXPECT_FALSE(top);
        EXPECT_FALSE(child);
        EXPECT_EQ(std::ranges::count(journal, "child.destroy"), 1);
        // Callbacks come in pairs: a child that was never enabled must not be disabled, and a
        // sibling is destroyed only if it was created.
        EXPECT_EQ(std::ranges::count(journal, "child.enable"), std::ranges::count(journal, "child.disable"));
        EXPECT_EQ(Saw("sibling.create"), Saw("sibling.destroy"));

        journal.clear();
        // Two more frames must stay silent, so nothing of the destroyed tree is still being
        // called.
        Step(2);
        EXPECT_THAT(journal, IsEmpty());
        EXPECT_EQ(root.ChildCount(), 0u);
    }
}

TEST_F(SceneTest, ANodeMovedOutOfADyingTreeSurvives) {
    Probe& player = AddProbe(root, "player");
    const Ref<Probe> camera = AddProbe(player.GetNode(), "camera");
    // The parent's destroy callback runs while its children are still whole, which leaves time to
    // move one out.
    player.hooks["destroy"] = [&] { camera->GetNode().SetParent(root); };

    player.GetNode().DestroyNow();
    Step();

    ASSERT_TRUE(camera);
    EXPECT_TRUE(Saw("camera.update"));
}

TEST_F(SceneTest, DelayedDestructionCountsGameTime) {
    const Ref<Node> node = root.AddChild("spark");
    node->DestroyAfter(1.0f);
    Time::SetScale(0.0f);
    // At scale 0 these 2 seconds do not count. Then 0.9 seconds are too few for the delay of 1,
    // and 1.1 are enough.
    StepSeconds(2.0f);
    Time::SetScale(1.0f);
    StepSeconds(0.9f);
    EXPECT_TRUE(node);
    StepSeconds(0.2f);
    EXPECT_FALSE(node);
}

TEST_F(SceneTest, AnExceptionEndsOnlyItsCallback) {
    AddProbe(root, "bad").hooks["update"] = [] { throw std::runtime_error("broken"); };
    AddProbe(root, "good");
    Step();
    EXPECT_TRUE(Saw("good.update"));
    // The failing probe loses the rest of its update but still gets the later callbacks of the
    // same frame.
    EXPECT_TRUE(Saw("bad.late"));
    EXPECT_THAT(log.Problems(), ElementsAre("Exception in bad: broken"));
}

TEST_F(SceneTest, AStallIsCappedForTheGameButNotForTimers) {
    int fired = 0;
    SystemTimer timer;
    timer.StartRepeating(300.0, [&] { ++fired; });
    // A single frame of 299 seconds: the game sees less than 0.34 of it, while the timer counts it
    // in full and is 1 second short of firing.
    app.Step(299.0f);
    EXPECT_LT(Time::Delta(), 0.34f);
    EXPECT_EQ(fired, 0);

    Time::SetScale(0.0f);
    AddProbe(root, "a");
    // The timer passes 300 at the first of these frames and stands at 303 after the second, so it
    // fires once even at scale 0. Fixed steps stop at that scale.
    app.Step(2.0f);
    app.Step(2.0f);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(Saw("a.fixed"));

    timer.Stop();
    app.Step(1000.0f);
    EXPECT_EQ(fired, 1);
}

TEST_F(SceneTest, ReparentingKeepsTheWorldPose) {
    Node& board = root.AddChild("board");
    board.SetPose({10, 0, 0}, Quaternion::FromEuler(0, 90, 0));
    board.SetLocalScale(Vector3::One() * 0.5f);
    Node& piece = root.AddChild("piece");
    piece.SetPosition({11, 2, 0});

    piece.SetParent(board);
    // The piece is at (1, 2, 0) from the board. World +x is the board's forward after its turn,
    // which gives (0, 2, 1), and dividing by the scale of 0.5 gives (0, 4, 2).
    EXPECT_THAT(piece.LocalPosition(), IsNear(Vector3(0, 4, 2)));
    EXPECT_THAT(piece.Forward(), IsNear(Vector3::Forward()));
    EXPECT_THAT(piece.WorldScale(), IsNear(Vector3::One()));

    const uint32_t version = piece.TransformVersion();
    board.SetRotation({});
    // Without the turn, (0, 4, 2) at half scale is (0, 2, 1) from the board at (10, 0, 0). The
    // piece's version changes although only its parent was touched.
    EXPECT_THAT(piece.Position(), IsNear(Vector3(10, 2, 1)));
    EXPECT_NE(piece.TransformVersion(), version);
}

TEST_F(SceneTest, ASingletonIsGoneOnceDestroyedAndCanBeReplaced) {
    // A class local to this test has an instance of its own, shared with no other test.
    class Sky final : public Singleton<Sky> {};
    Sky& first = root.AddChild("first").AddComponent<Sky>();
    // A second instance must neither replace the first nor clear it when it goes.
    root.AddChild("scratch").AddComponent<Sky>().DestroyNow();
    EXPECT_EQ(Sky::Instance(), &first);

    first.DestroyNow();
    EXPECT_EQ(Sky::Instance(), nullptr);
    Sky& second = root.AddComponent<Sky>();
    Step();
    EXPECT_EQ(Sky::Instance(), &second);
}

TEST(ApplicationTest, ATerminationSignalQuitsWhileTheSceneIsWhole) {
    // Declared outside the block, because the application still writes entries while it is
    // destroyed.
    Journal journal;
    {
        Application app;
        app.AddDevice<ProbeDevice>(journal);
        app.GetScene().Root().AddChild("a").AddComponent<Probe>(journal).hooks["update"] = [] { std::raise(SIGTERM); };
        app.GetScene().Root().AddChild("b").AddComponent<Probe>(journal);
        EXPECT_EQ(app.Run(), 0);
        // Drops the start and the frames, which leaves the shutdown. Every node hears of the quit
        // before the first one is disabled, and the device goes last.
        journal.erase(journal.begin(), std::ranges::find(journal, "a.quit"));
    }
    EXPECT_THAT(journal,
                ElementsAre("a.quit", "b.quit", "a.disable", "b.disable", "a.destroy", "b.destroy", "device gone"));
}

using RoutineTest = SceneTest;

TEST_F(RoutineTest, WaitsCountTheRightClock) {
    Probe& probe = AddProbe(root, "a");
    // Routines go on while their component is disabled, and the journal is then free of update
    // entries.
    probe.SetEnabled(false);
    journal.clear();
    const RoutineHandle scaled = probe.StartRoutine(NoteAfter(probe, Seconds(1.0f), "scaled"));
    probe.StartRoutine(NoteAfter(probe, UnscaledSeconds(1.0f), "unscaled"));
    probe.StartRoutine(NoteAfter(probe, scaled, "follower"));

    Time::SetScale(0.5f);
    // At half speed one game second takes 2 real ones: after 1.9 the scaled wait has counted 0.95,
    // after 2.1 it has 1.05. The follower waits for the scaled routine and goes on in the same
    // step.
    StepSeconds(1.9f);
    EXPECT_THAT(TakeJournal(), ElementsAre("a.unscaled"));
    StepSeconds(0.2f);
    EXPECT_THAT(TakeJournal(), ElementsAre("a.scaled", "a.follower"));
    EXPECT_FALSE(scaled.IsRunning());
}

Routine Fail() {
    co_await NextFrame();
    throw std::runtime_error("inner");
}

Routine Survive(Probe& probe) {
    probe.Note("first step");
    try {
        // An exception from the awaited routine comes out at the co_await, where it can be caught.
        co_await Fail();
    } catch (const std::runtime_error&) {
        probe.Note("caught");
    }
    // Nothing catches this one, so it ends the routine and goes to the log.
    co_await Fail();
    probe.Note("unreachable");
}

TEST_F(RoutineTest, AnInnerExceptionReachesTheOuterRoutineAndThenTheLog) {
    Probe& probe = AddProbe(root, "a");
    probe.SetEnabled(false);
    journal.clear();
    probe.StartRoutine(Survive(probe));
    // StartRoutine runs the routine up to its first wait before it returns.
    EXPECT_THAT(TakeJournal(), ElementsAre("a.first step"));
    Step(3);
    EXPECT_THAT(journal, ElementsAre("a.caught"));
    EXPECT_THAT(log.Problems(), ElementsAre("Exception in a routine: inner"));
}

// The counter is held by value in the coroutine, so its use count tells whether the coroutine has
// been freed.
Routine Tick(Probe& probe, std::shared_ptr<int> ticks) {
    while (true) {
        co_await NoteAfter(probe, NextFrame(), "tick");
        ++*ticks;
    }
}

TEST_F(RoutineTest, ARoutineEndedFromInsideRunsToItsNextWaitAndIsFreed) {
    const std::function<void(Probe&)> endings[] = {
        [](Probe& probe) { probe.StopAllRoutines(); },
        [](Probe& probe) { probe.GetNode().SetActive(false); },
        [](Probe& probe) { probe.DestroyNow(); },
        [](Probe& probe) { probe.GetNode().DestroyNow(); },
    };
    for (const auto& end : endings) {
        journal.clear();
        Probe& probe = AddProbe(root, "a");
        // Runs inside the nested NoteAfter, so the routine is ended while it is on the stack.
        probe.hooks["tick"] = [&] { end(probe); };
        const auto ticks = std::make_shared<int>(0);
        probe.StartRoutine(Tick(probe, ticks));
        Step(3);
        EXPECT_EQ(std::ranges::count(journal, "a.tick"), 1);
        // The routine still goes on from the hook to its next wait, counting one tick, and is not
        // resumed after that.
        EXPECT_EQ(*ticks, 1);
        // The test holds the one reference left, so the coroutine and its copy are gone.
        EXPECT_EQ(ticks.use_count(), 1);
    }
}

TEST(EventTest, HandlersMayChangeTheSubscriptionsDuringARaise) {
    LogCapture log;
    Event<int> event;
    Subscriber first, second, late;
    auto third = std::make_unique<Subscriber>();
    Journal journal;
    // The first handler removes the second, destroys the third one's subscriber, adds a late one
    // and throws. The raise must skip the two that are gone, leave the new one for the next raise,
    // and still reach the last handler.
    event.SubscribeOnce(first, [&](int) {
        event.Unsubscribe(second);
        third.reset();
        event.Subscribe(late, [&](int value) { journal.push_back("late " + std::to_string(value)); });
        throw std::runtime_error("broken");
    });
    event.Subscribe(second, [&](int) { journal.push_back("second"); });
    event.Subscribe(*third, [&](int) { journal.push_back("third"); });
    event.Subscribe(first, [&](int value) { journal.push_back("first " + std::to_string(value)); });

    event.Raise(1);
    event.Raise(2);

    EXPECT_THAT(journal, ElementsAre("first 1", "first 2", "late 2"));
    // The handler subscribed once is gone after the first raise although it threw; otherwise
    // "broken" would be logged twice.
    EXPECT_EQ(log.Count("broken"), 1u);
}

TEST(EventTest, AHandlerMayDestroyTheEvent) {
    auto event = std::make_unique<Event<>>();
    Subscriber subscriber;
    event->Subscribe(subscriber, [&] { event.reset(); });
    // Must not run: the event is gone by then, so Raise has to stop without touching it again.
    event->Subscribe(subscriber, [] { ADD_FAILURE(); });
    event->Raise();
}

} // namespace
