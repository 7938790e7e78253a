/*
 * Drives `DemoFuncs` through its list of camera paths, by key presses and by direct calls to
 * `Next` and `Reset`. The fixture's `AddStop` fills the list and `Shown` records the index after
 * each press, while the tests check which path and flier are on afterwards.
 */
#include "engine/input/Input.h"
#include "foundation/BinaryDataContainer.h"
#include "presentation/CameraPath.h"
#include "support/EngineTest.h"
#include "tools/demo/DemoFuncs.h"

namespace Brickvale {
namespace {

using namespace Engine;
using KVCommon::CameraPath;

class DemoFuncsTest : public Testing::EngineTest {
protected:
    // Node and path both start switched off, so a test that finds them on knows that the demo did
    // it.
    CameraPath& AddStop(Node* flier = nullptr) {
        Node& node = root.AddChild("Path");
        node.SetActive(false);
        CameraPath& path = node.AddComponent<CameraPath>();
        path.SetEnabled(false);
        path.pathObject = flier;
        demo.scenePaths.push_back({"stop", path, 0, 1});
        return path;
    }

    // Every press is released again with a step of its own, so the next one counts as a new press
    // and not as a held key.
    std::vector<int> Shown(int presses) {
        std::vector<int> shown;
        for (int press = 0; press < presses; ++press) {
            input.SendKey(demo.NextKey, true);
            Step();
            input.SendKey(demo.NextKey, false);
            Step();
            shown.push_back(demo.activeIndex);
        }
        return shown;
    }

    Input& input = app.AddDevice<Input>();
    DemoFuncs& demo = root.AddChild("Demo").AddComponent<DemoFuncs>();
};

TEST_F(DemoFuncsTest, StepsRoundTheStopsFromAnyStartIndex) {
    struct Case {
        int stops;
        int startIndex;
        std::vector<int> shown;
    };
    // A start index outside the list wraps round: 7 with 3 stops starts at 1, and -1 starts at the
    // last, 2. With no stops the index stays at -1.
    const Case cases[] = {
        {5, 2, {2, 3, 4, 0, 1, 2}},
        {3, 7, {1, 2, 0}},
        {3, -1, {2, 0, 1}},
        {0, 0, {-1, -1}},
    };
    for (const Case& c : cases) {
        demo.scenePaths.clear();
        demo.activeIndex = -1;
        demo.startIndex = c.startIndex;
        for (int stop = 0; stop < c.stops; ++stop) {
            AddStop();
        }
        EXPECT_EQ(Shown(static_cast<int>(c.shown.size())), c.shown) << c.stops << " from " << c.startIndex;
    }
}

TEST_F(DemoFuncsTest, SwitchesFromOnePathToTheNextAndRestartsTheSame) {
    Node& flier = root.AddChild("Flier");
    // Both paths move the same flier, so switching the first off must not leave it inactive for
    // the second.
    CameraPath& first = AddStop(&flier);
    CameraPath& second = AddStop(&flier);
    demo.Reset();
    EXPECT_EQ(demo.activeIndex, -1) << "nothing to restart before the first stop";

    demo.Next();
    EXPECT_TRUE(first.IsEnabled() && first.GetNode().IsActiveInTree() && flier.IsActive());
    demo.Next();
    EXPECT_FALSE(first.IsEnabled() || first.GetNode().IsActive());
    EXPECT_TRUE(second.IsEnabled() && flier.IsActive());

    second.phase = 0.6f;
    demo.Reset();
    EXPECT_TRUE(second.IsEnabled());
    EXPECT_EQ(second.phase, 0);
    EXPECT_EQ(demo.oldCamPath.Get(), &second);
}

TEST_F(DemoFuncsTest, ADamagedLevelLeavesThePathsAsTheyWere) {
    CameraPath& good = AddStop();
    CameraPath& damaged = AddStop();
    auto level = std::make_shared<KVCommon::BinaryDataContainer>();
    level->mSerializedData = {'P', 'K', 1, 2};
    damaged.levelData = level;
    // The first call turns the good path on and the second meets the damaged one, which must log
    // one problem and leave the good path running.
    demo.Next();
    demo.Next();
    EXPECT_EQ(log.Problems().size(), 1u);
    EXPECT_TRUE(good.IsEnabled());
    EXPECT_FALSE(damaged.IsEnabled());
    EXPECT_EQ(demo.oldCamPath.Get(), &good);
}

} // namespace
} // namespace Brickvale
