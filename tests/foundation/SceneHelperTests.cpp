/*
 * Exercises scene utilities inside a running engine: pooled nodes, chained routines, polled
 * toggles, timers, spline routes and searches through the node tree, followed by plain checks of
 * archives, identifiers and text formatting. Work that is spread over frames is advanced with Step
 * or StepSeconds, and counters or strings captured by the callbacks record what ran and when.
 */
#include "engine/formats/Zip.h"
#include "foundation/ApplicationSettings.h"
#include "foundation/BinaryDataContainer.h"
#include "foundation/BoolToggle.h"
#include "foundation/CatmullRom.h"
#include "foundation/CoroutineUtils.h"
#include "foundation/GameObjectAutoDestroy.h"
#include "foundation/IntervalCounterFloat.h"
#include "foundation/KVCommonHelper.h"
#include "foundation/KVNetworkHelper.h"
#include "foundation/KVPool.h"
#include "foundation/TransformExtension.h"
#include "support/EngineTest.h"

#include <gmock/gmock.h>

namespace KVCommon {
namespace {

using namespace Engine;
using testing::ElementsAre;

// Counts calls for the broadcast test and also serves as a plain component to start a routine on.
struct Counter final : Component {
    void Count() { ++calls; }

    int calls = 0;
};

using SceneHelpers = Testing::EngineTest;

TEST_F(SceneHelpers, ThePoolReusesItsOldestCopyAndGrowsWhenEmpty) {
    int made = 0;
    KVPool& pool = KVPool::CreatePool({"Spark", [](Node&) {}});
    pool.Init(2, [&](Node&) { ++made; });
    EXPECT_EQ(pool.GetNode().name, "[KVPool]:Spark");

    Node& first = pool.Get();
    Node& second = pool.Get();
    // Init prepared two copies, so the third Get has to create one, and made reaches 3.
    Node& extra = pool.Get();
    EXPECT_EQ(made, 3);
    EXPECT_TRUE(first.IsActiveInTree() && extra.IsActiveInTree());

    // extra is returned first and would be the next one out. Once it is destroyed, the pool must
    // skip it and hand out second without making a new copy.
    for (Node* copy : {&extra, &second, &first}) {
        pool.Free(*copy);
    }
    EXPECT_FALSE(first.IsActive());
    EXPECT_EQ(first.Parent(), &pool.GetNode());
    extra.DestroyNow();
    EXPECT_EQ(&pool.Get(), &second) << "a destroyed copy is passed over";
    EXPECT_EQ(made, 3);
}

TEST_F(SceneHelpers, APoolWithoutOptionsLeavesItsCopiesAlone) {
    KVPool& pool = KVPool::CreatePoolAndInit({"Spark", [](Node&) {}}, 1, false, false);
    Node& copy = pool.Get();
    pool.Free(copy);
    // With both options off, Free leaves the node active but still counts it as available.
    EXPECT_TRUE(copy.IsActiveInTree());
    EXPECT_EQ(pool.PoolSize(), 1);
}

TEST_F(SceneHelpers, AChainRunsItsStepsInTurn) {
    using namespace CoroutineUtils;
    std::string done;
    const RoutineHandle chain = root.AddChild("Host").AddComponent<Counter>().StartRoutine(
        Chain(Do([&] { done += 'a'; }), WaitForSeconds(1), WaitForEndOfFrame(), DelaySeconds([&] { done += 'b'; }, 1)));
    // The first step runs inside StartRoutine, before a frame has passed.
    EXPECT_EQ(done, "a");
    StepSeconds(1.9f);
    EXPECT_EQ(done, "a");
    // The two waits of a second run one after the other: nothing new at 1.9 seconds, done by 2.2.
    StepSeconds(0.3f);
    EXPECT_EQ(done, "ab");
    EXPECT_FALSE(chain.IsRunning());
}

TEST_F(SceneHelpers, AToggleReportsWhatThePollSeesAndMayDieFirst) {
    std::vector<bool> reports;
    auto toggle = std::make_unique<BoolToggle>(false);
    toggle->Changed.Subscribe(root, [&](bool value) {
        reports.push_back(value);
        // Setting the value from inside the handler must neither recurse nor cause a report of its
        // own.
        toggle->SetValue(false);
    });
    toggle->AddToManager();
    Step(2);
    // The first poll reports the initial value although nothing changed, and the second stays
    // silent.
    EXPECT_THAT(reports, ElementsAre(false));

    toggle->SetValue(true);
    Step(2);
    EXPECT_THAT(reports, ElementsAre(false, true)) << "what the handler sets is not reported";

    toggle->SetValue(true);
    // Accepts true as already seen, so the following poll has no change to report.
    toggle->UpdateWithoutHandler();
    Step();
    toggle->SetValue(false);
    // The pending change to false dies with the toggle; the manager must not touch it in the next
    // Step.
    toggle.reset();
    Step();
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(SceneHelpers, AutoDestroyCountsFromTheLastSwitchingOn) {
    // A sixteenth of a second is exact in binary, so four frames add up to exactly 0.25 without
    // rounding.
    frameSeconds = 0.0625f;
    const Ref<Node> node = root.AddChild("Spark");
    node->AddComponent<GameObjectAutoDestroy>().lifeTime = 0.25f;
    Step(3);
    // Three frames have passed, and switching off and on starts the count again. The node then
    // survives four more frames and goes in the fifth.
    node->SetActive(false);
    node->SetActive(true);
    Step(4);
    EXPECT_TRUE(node);
    Step();
    EXPECT_FALSE(node);
}

TEST_F(SceneHelpers, TheIntervalCounterReportsEachUpdateThatCrossesOver) {
    IntervalCounterFloat counter(-0.5f, 1);
    std::vector<int> counts;
    counter.IntervalReached.Subscribe(root, [&] { counts.push_back(counter.IntervalCount()); });
    // The total runs 0.5, 1.0, 3.5. The last update crosses two intervals but raises one event,
    // with the count already at 3.
    for (const float change : {1.0f, 0.5f, 2.5f}) {
        counter.Update(change);
    }
    EXPECT_THAT(counts, ElementsAre(1, 3));
}

TEST_F(SceneHelpers, TurningRoundAChildKeepsTheChildInPlace) {
    Node& body = root.AddChild("Body");
    Node& head = body.AddChild("Head");
    head.SetLocalPosition({1, 1.6f, 0});
    // The angle is absolute, so a second call changes nothing. The body has to move to make up for
    // the head's offset from its pivot.
    for (int repeat = 0; repeat < 2; ++repeat) {
        TransformExtension::SetRotationAround(body, head, Vector3::Up(), 90);
        EXPECT_LT(Distance(head.Position(), {1, 1.6f, 0}), 1e-5f);
        EXPECT_LT(Distance(body.Forward(), Vector3::Right()), 1e-5f);
    }
}

TEST_F(SceneHelpers, ARouteIsTravelledByDistance) {
    CatmullRom& route = root.AddChild("Route").AddComponent<CatmullRom>();
    for (const Vector3 corner : {Vector3{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}}) {
        route.controlPoints.emplace_back(root.AddChild("Point"))->SetPosition(corner);
    }
    route.PreInit();
    EXPECT_EQ(route.GetPositionByDistance(0), Vector3());
    // The closed route is 16 long, so 18 wraps to 2, the middle of the first side. There the
    // spline weighs the corners -1, 9, 9, -1 over 16, which gives x = 2 and bulges to z = -0.5.
    EXPECT_EQ(route.GetPositionByDistance(16 + 2), Vector3(2, 0, -0.5f));
    EXPECT_EQ(route.GetPositionByDistance(-2), Vector3(-0.5f, 0, 2));

    route.closedSpline = false;
    // An open route has no wrap-around, and distances past its end stay at the last point.
    EXPECT_EQ(route.GetPositionByDistance(99), Vector3(0, 0, 4));
    route.smoothRoute = false;
    // Without smoothing, half of the open length of 12 is 6, the middle of the second side.
    EXPECT_EQ(route.GetPosAndDir(0.5f).position, Vector3(4, 0, 2));
    EXPECT_EQ(route.GetPosAndDir(0.5f).direction, Vector3::Forward());
}

TEST_F(SceneHelpers, SearchesAndBroadcastsReachInactiveDescendants) {
    Node& panel = root.AddChild("CodePanel");
    Node& row = panel.AddChild("Row");
    Node& deep = row.AddChild("InviteCode");
    panel.AddChild("Code");
    const Counter& counter = deep.AddComponent<Counter>();
    row.SetActive(false);
    // A partial name match is enough, and the search goes down through Row before it reaches the
    // sibling called exactly Code. The starting node itself is not considered, hence null for
    // "Panel".
    EXPECT_EQ(KVCommonHelper::RecursiveFindChild(panel, "Code"), &deep);
    EXPECT_EQ(KVCommonHelper::RecursiveFindChild(panel, "Panel"), nullptr);

    KVCommonHelper::BroadcastMessageExt(panel, &Counter::Count);
    // The broadcast is deferred: nothing is called at once, and later each receiver is called a
    // single time even though its parent is inactive.
    EXPECT_EQ(counter.calls, 0);
    Step(2);
    EXPECT_EQ(counter.calls, 1);
}

TEST_F(SceneHelpers, TheBuildDescribesItself) {
    auto& settings = root.AddChild("Settings").AddComponent<ApplicationSettings>();
    settings.debugObjects.emplace_back(root.AddChild("Console"));
    settings.ApplyConfig();
    EXPECT_FALSE(settings.debugObjects[0]->IsActive());

    settings.specialization = ApplicationSettings::KVSpecialBuildPlatform::PS4;
    // The chosen specialization has no effect until simulatePlatform is on.
    EXPECT_EQ(ApplicationSettings::Platform(), RuntimePlatform::Linux);
    settings.simulatePlatform = true;
    EXPECT_EQ(ApplicationSettings::Platform(), RuntimePlatform::PS4);
    EXPECT_THAT(ApplicationSettings::BuildTimeText(), testing::MatchesRegex("[0-9-]{10} [0-9:]{5}"));
}

TEST(BinaryDataContainer, OpensOneEntryOfAnArchive) {
    const std::vector<ZipEntry> entries = {{"first", {1}}, {"second", {2, 3}}};
    const BinaryDataContainer container{"level.zip", true, WriteZip(entries)};
    EXPECT_THAT(container.GetStream("second").Data(), ElementsAre(2, 3));
    // An unknown entry name raises an error instead of giving an empty stream.
    EXPECT_THROW(container.GetStream("third"), DataError);
}

TEST(KVCommonHelper, GuidsCountUpUntilAllBitsAreSet) {
    using namespace KVCommonHelper;
    const auto next = [](std::string_view text) { return BigIntegerToGuid(++GuidToBigInteger(*Guid::Parse(text))); };
    // The first group holds the lowest 32 bits, so its overflow carries into the second group. The
    // final byte 80 is the most significant one, with its top bit set, and must be read as
    // unsigned.
    EXPECT_EQ(next("ffffffff-0000-0000-0000-000000000080").ToString(), "00000000-0001-0000-0000-000000000080");
    EXPECT_THROW(next("ffffffff-ffff-ffff-ffff-ffffffffffff"), std::out_of_range);
    EXPECT_NE(GenerateRandomGuid(), GenerateRandomGuid());

    const Guid comb = GenerateComb();
    // 25567 days lie between the starts of 1900 and 1970. Bytes 10 and 11 hold the day count, high
    // byte first; the tolerance of 1 allows for a change of day.
    const int64_t daysSince1900 = 25567 + std::time(nullptr) / 86400;
    EXPECT_NEAR(comb.bytes[10] << 8 | comb.bytes[11], daysSince1900, 1);
}

TEST(KVCommonHelper, FormatsTexts) {
    // Channels scale to 255, so 0.92156863 becomes EB and 0.015686275 becomes 04; alpha is left
    // out.
    EXPECT_EQ(KVCommonHelper::ColorString("abc", {1, 0.92156863f, 0.015686275f, 0}), "<color=#FFEB04>abc</color>");
    EXPECT_EQ(KVStaticHelper::ToDebugString(std::map<char, int>{{'a', 1}, {'b', 2}}), "{a=1,b=2}");
}

TEST(KVCommonHelper, AsksTheSystem) {
    EXPECT_GT(KVCommonHelper::GetAvailMemory(), 0);
    EXPECT_GT(KVCommonHelper::GetUsedMemory(), 0);
    // A machine without a network address passes through the empty fallback, but a loopback
    // address must not be reported.
    EXPECT_FALSE(KVNetworkHelper::LocalIPAddress().value_or("").starts_with("127."));
}

} // namespace
} // namespace KVCommon
