/*
 * Checks recording and playback of the player's moves, block edits and walking direction. Q starts
 * and stops a recording, which becomes the recorder's playback data, and E plays that data or ends
 * its playback. Other tests write the event stream by hand or spawn copies of the player, to
 * control exact times and damage. The recorders share a static main instance whose clock the
 * playbacks follow, so several tests set it explicitly. Positions in recordings are world
 * positions, which is why the origin is added to the feet before some comparisons.
 */
#include "content/scenes/PlayerTemplate.h"
#include "e2e/playing/PlayingTest.h"
#include "engine/core/Time.h"
#include "engine/formats/Zip.h"
#include "engine/text/Localization.h"
#include "engine/text/TextLabel.h"
#include "foundation/BinaryDataContainer.h"
#include "session/NotificationPanel.h"
#include "session/PlayerAnimator.h"
#include "session/PlayerRecorder.h"
#include "storage/StreamHelpers.h"

namespace {

using namespace Brickvale;
using namespace Engine;
using namespace Testing;
namespace IO = KVCommon::StreamHelpers;
using Type = PlayerRecorder::RecorderEventType;

/// Writes event streams by hand.
class Events {
public:
    Events& Pos(float time, Vector3 position) {
        Header(time, Type::Pos);
        IO::WriteVector3(mStream, position);
        return *this;
    }
    // The payload follows the header directly, so the order of the writes here is the format that
    // the recorder reads.
    Events& Block(float time, Vector3 cell, uint32_t value) {
        Header(time, Type::Block);
        IO::WriteVector3(mStream, cell);
        IO::WriteUInt32(mStream, value);
        return *this;
    }
    Events& Direction(float time, int32_t direction) {
        Header(time, Type::Direction);
        IO::WriteInt32(mStream, direction);
        return *this;
    }
    /// Leaves off the last bytes.
    Events& Cut(size_t bytes) {
        // The argument must not exceed the stream's length, as the unsigned subtraction would
        // wrap. Cutting 18 bytes off a 20-byte position event leaves 2, which is less than its
        // time alone.
        mStream.SetLength(mStream.Length() - bytes);
        return *this;
    }
    std::shared_ptr<const KVCommon::BinaryDataContainer> Package() const {
        return PlayerRecorder::Package(mStream.Data());
    }

private:
    // Each event starts with a 4-byte time and a 4-byte type. With the three floats of a position
    // that makes 20 bytes.
    void Header(float time, Type type) {
        IO::WriteFloat(mStream, time);
        IO::WriteInt32(mStream, static_cast<int32_t>(type));
    }
    MemoryStream mStream;
};

class RecordingTest : public PlayingTest {
protected:
    PlayerRecorder& Recorder() { return *Player().GetNode().GetComponent<PlayerRecorder>(); }

    /// Like the demo: a copy of the player that plays a recording and that nobody controls.
    PlayerRecorder& SpawnReplay(std::shared_ptr<const KVCommon::BinaryDataContainer> recording) {
        Node& copy = Hub().gameScene->Instantiate(PlayerTemplate(), origin, {});
        PlayerRecorder& recorder = *copy.GetComponent<PlayerRecorder>();
        // The data has to be in place before Play is called.
        recorder.playbackData = std::move(recording);
        recorder.Play();
        return recorder;
    }

    /// Steps on to a frame whose number is `remainder` more than a multiple of ten.
    void StepToFrame(int64_t remainder) {
        // The remainder must lie between 0 and 9, or the condition can't come true. A failed
        // assertion leaves just this helper, and the calling test goes on.
        ASSERT_TRUE(StepUntil([&] { return Time::FrameCount() % 10 == remainder; }, 10));
    }

    size_t RecordedBytes() { return Recorder().captureStream->Length(); }
};

TEST_F(RecordingTest, ReplaysAWalkWithItsEditsAndThenGivesTheControlBack) {
    Tap(Key::Q);
    ASSERT_TRUE(Recorder().IsRecording());
    Hold(Key::W, 1);
    Use(kStone, {0.5f, 0, 8.5f});
    Hold(Key::D, 0.5f);
    const Vector3 end = Feet();
    Tap(Key::Q);
    ASSERT_FALSE(Recorder().IsRecording());
    ASSERT_TRUE(Recorder().playbackData);

    ASSERT_EQ(CellAt({0, 0, 8}), kStone);
    // The stone is taken away again, so its return at the end can come only from the playback.
    Put({0, 0, 8}, 0);
    StandAt({0.5f, 0, 0.5f});
    Tap(Key::E);
    EXPECT_TRUE(Recorder().PlaybackMode());
    // Playback switches the player component off, so its own movement can't compete with the
    // recorded one.
    EXPECT_FALSE(Player().IsEnabled());
    bool walked = false;
    ASSERT_TRUE(StepUntil([&] {
        // The direction is sampled in each frame, because the walk is over by the time the
        // playback ends.
        walked |= Player().animator->direction == PlayerAnimator::Direction::Straight;
        return !Recorder().PlaybackMode();
    }));
    EXPECT_TRUE(walked);
    // Moves of up to a tenth are not recorded, so the replay may stop that much short of the real
    // end.
    EXPECT_THAT(Feet(), IsNear(end, 0.11f));
    // Edits are applied every tenth frame, so ten more frames are sure to include one on which the
    // stone is placed.
    Step(10);
    EXPECT_EQ(CellAt({0, 0, 8}), kStone);

    EXPECT_TRUE(Player().IsEnabled());
    // Walking back shows that the keys steer the player again after the playback.
    Hold(Key::S, 0.5f);
    EXPECT_LT(Feet().z, end.z - 1);
    EXPECT_TRUE(log.Problems().empty()) << log.Problems().front();
}

TEST_F(RecordingTest, TheNoticeSaysWhenRecordingStartsAndStopsAndWhilePlaybackRuns) {
    const auto notice = [] {
        // Inactive nodes are included because the panel may be hidden at the time, and its text
        // can still be read.
        const auto* panel = Scene::Current().FindComponent<NotificationPanel>(Inactive::Include);
        return panel->GetNode().GetComponentInChildren<TextLabel>(Inactive::Include)->text;
    };
    Tap(Key::Q);
    Step(2);
    EXPECT_EQ(notice(), Localization::Get("RECORDING_STARTED"));
    Hold(Key::W, 0.5f);
    Tap(Key::Q);
    Step(2);
    EXPECT_EQ(notice(), Localization::Get("RECORDING_STOPPED"));

    // A copy that plays in a show says nothing.
    Hub().ShowNotification("unrelated");
    SpawnReplay(Recorder().playbackData);
    Step(5);
    EXPECT_EQ(notice(), "unrelated");

    Tap(Key::E);
    Step(2);
    EXPECT_TRUE(Hub().IsNotificationShown());
    EXPECT_EQ(notice(), Localization::Get("PLAYBACK_RUNNING"));
    ASSERT_TRUE(StepUntil([&] { return !Recorder().PlaybackMode(); }));
}

TEST_F(RecordingTest, RecordsAMoveOnlyOnceItIsFartherThanATenthFromTheLastOne) {
    Recorder().StartRecording();
    Step(3);
    // The first frames may write starting events, so the size is taken after them. Standing still
    // for 30 frames must then add nothing.
    const size_t atStart = RecordedBytes();
    Step(30);
    EXPECT_EQ(RecordedBytes(), atStart);

    constexpr size_t kPosEventSize = 20;
    const struct {
        // Distance counts from the last recorded place and not from the last frame. From 0, the
        // steps to 0.05 and 0.09 are too short and 0.15 is recorded. Then 0.24 is just 0.09 away
        // from 0.15, while 0.3 is 0.15 away and is recorded again.
        float offset;
        size_t newBytes;
    } kCases[] = {{0.05f, 0}, {0.09f, 0}, {0.15f, kPosEventSize}, {0.24f, 0}, {0.3f, kPosEventSize}};
    for (const auto& step : kCases) {
        const size_t before = RecordedBytes();
        Player().SetPositionDirect(origin + Vector3(0.5f + step.offset, 0, 0.5f), Quaternion::Identity());
        Step();
        EXPECT_EQ(RecordedBytes() - before, step.newBytes) << step.offset;
    }
}

/// A player who stands where their last recording ended, such as against a wall, and records again.
TEST_F(RecordingTest, ARecordingMadeWhereTheLastOneEndedIsPlayedAndNotTheLastOne) {
    Tap(Key::Q);
    Hold(Key::W, 0.5f);
    Tap(Key::Q);
    const Vector3 end = Feet();
    Tap(Key::Q);
    // The player does not move during this second recording, so it holds no walk. Playing the
    // older data by mistake would carry the player back to the start.
    Step(10);
    Tap(Key::Q);
    ASSERT_TRUE(Recorder().playbackData);
    Tap(Key::E);
    bool leftTheEnd = false;
    ASSERT_TRUE(StepUntil([&] {
        // The whole playback is watched, because the first recording also finishes at this place
        // and the final position alone would not tell the two apart.
        leftTheEnd |= Length(Feet() - end) > 0.11f;
        return !Recorder().PlaybackMode();
    }));
    EXPECT_FALSE(leftTheEnd);
    EXPECT_THAT(Feet(), IsNear(end, 0.02f));
}

TEST_F(RecordingTest, PlaysEveryEventThatIsDueInOneFrameAndEditsOnlyEveryTenthFrame) {
    const Vector3 cell = origin + Vector3(2, 0, 2);
    auto recording = Events()
                         .Pos(0, origin + Vector3(0.5f, 3, 0.5f))
                         .Pos(0.01f, origin + Vector3(3.5f, 3, 0.5f))
                         .Block(0.01f, cell, kStone)
                         .Direction(0.01f, 2)
                         .Package();
    // From a remainder of 7, two steps lead to 9, where moves and directions have been applied but
    // the edit has not. The third step reaches a multiple of ten and places the stone.
    StepToFrame(7);
    PlayerRecorder& replay = SpawnReplay(std::move(recording));
    // The copy becomes the main instance, so that its own clock times its events.
    PlayerRecorder::mainInstance = replay;
    Step(2);
    EXPECT_THAT(replay.GetNode().Position() - origin, IsNear(Vector3(3.5f, 3, 0.5f), 1e-4f));
    EXPECT_EQ(replay.animator->direction, PlayerAnimator::Direction::Straight);
    EXPECT_EQ(Terrain().GetBlock(cell), 0u);
    Step();
    EXPECT_EQ(Terrain().GetBlock(cell), kStone);

    // A copy that nobody controlled stays where its recording ended.
    Step(30);
    EXPECT_TRUE(replay.PlaybackMode());
    EXPECT_THAT(replay.GetNode().Position() - origin, IsNear(Vector3(3.5f, 3, 0.5f), 1e-4f));
}

TEST_F(RecordingTest, CopiesThatAreNotTheMainInstanceKeepToItsClock) {
    const auto walk = [&](float x) {
        return Events().Pos(0.5f, origin + Vector3(x, 0, 1)).Pos(1.0f, origin + Vector3(x, 0, 2)).Package();
    };
    PlayerRecorder& first = SpawnReplay(walk(4));
    StepSeconds(0.3f);
    PlayerRecorder& second = SpawnReplay(walk(6));
    PlayerRecorder::mainInstance = second;
    // The second copy leads the clock from here. After 0.6 seconds its event at 0.5 is due and the
    // one at 1.0 is not; another 0.5 seconds passes both.
    StepSeconds(0.6f);
    EXPECT_NEAR(first.GetNode().Position().z - origin.z, 1, 1e-4f);
    EXPECT_NEAR(second.GetNode().Position().z - origin.z, 1, 1e-4f);
    StepSeconds(0.5f);
    EXPECT_NEAR(first.GetNode().Position().z - origin.z, 2, 1e-4f);
    EXPECT_NEAR(second.GetNode().Position().z - origin.z, 2, 1e-4f);
}

TEST_F(RecordingTest, APlaybackThatHoldsThePlayerAlwaysEndsAndEEndsItAtOnce) {
    const Vector3 start = origin + Vector3(0.5f, 0, 0.5f);
    const Vector3 onTheWay = origin + Vector3(0.5f, 0, 3.5f);
    const Vector3 there = origin + Vector3(0.5f, 0, 6.5f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        std::shared_ptr<const KVCommon::BinaryDataContainer> recording;
        Vector3 expected;
        int presses;
    } kCases[] = {
        {"starts late", Events().Pos(5000, onTheWay).Pos(5000.2f, there).Package(), there, 0},
        {"time not a number", Events().Pos(nan, onTheWay).Pos(nan, there).Package(), there, 0},
        {"ended by E", Events().Pos(0, onTheWay).Pos(600, there).Package(), onTheWay, 1},
    };
    for (const auto& playback : kCases) {
        SCOPED_TRACE(playback.name);
        StandAt({0.5f, 0, 0.5f});
        Recorder().playbackData = playback.recording;
        Tap(Key::E);
        StepSeconds(0.5f);
        for (int press = 0; press < playback.presses; ++press) {
            Tap(Key::E);
        }
        EXPECT_FALSE(Recorder().PlaybackMode());
        EXPECT_TRUE(Player().IsEnabled());
        EXPECT_THAT(Feet() + origin, IsNear(playback.expected, 0.02f));
    }
    // The player must have left the start, or the comparisons above would prove little.
    EXPECT_THAT(Feet() + origin, testing::Not(IsNear(start, 0.02f)));
}

/// The player's recording was timed while a show's copy played, and so led the clock; the copy has gone since.
TEST_F(RecordingTest, AWalkRecordedWhileACopyPlayedIsPlayedBackInItsOwnTime) {
    // The event at 600 seconds keeps the copy playing throughout the recording below.
    PlayerRecorder& copy = SpawnReplay(Events().Pos(0, origin + Vector3(4, 0, 1)).Pos(600, origin).Package());
    PlayerRecorder::mainInstance = copy;
    // The copy's clock runs ahead by three seconds before the player starts to record, so the two
    // timelines differ.
    StepSeconds(3);
    Tap(Key::Q);
    Hold(Key::W, 0.5f);
    const Vector3 end = Feet();
    Tap(Key::Q);
    // The leading copy has to go before E is pressed, so that the playback can't lean on its
    // clock.
    copy.GetNode().Destroy();
    StandAt({0.5f, 0, 0.5f});
    Tap(Key::E);
    ASSERT_TRUE(StepUntil([&] { return !Recorder().PlaybackMode(); }, 120));
    EXPECT_TRUE(Player().IsEnabled());
    EXPECT_THAT(Feet(), IsNear(end, 0.11f));
}

TEST_F(RecordingTest, DamagedRecordingsEndTheirPlaybackWithoutHarm) {
    const Vector3 start = origin + Vector3(0.5f, 0, 0.5f);
    const Vector3 onTheWay = origin + Vector3(0.5f, 0, 3.5f);
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        std::shared_ptr<const KVCommon::BinaryDataContainer> recording;
        Vector3 expected;
        // Text expected in the single logged problem, or null where the playback must end without
        // logging one.
        const char* problem;
    } kCases[] = {
        {"cut in an event", Events().Pos(0, onTheWay).Pos(0.01f, start).Cut(3).Package(), onTheWay,
         "middle of an event"},
        {"cut in a time", Events().Pos(0, onTheWay).Pos(0.01f, start).Cut(18).Package(), onTheWay,
         "middle of an event"},
        {"shorter than a time", Events().Pos(0, onTheWay).Cut(18).Package(), start, "middle of an event"},
        {"not finite", Events().Pos(0, {inf, 0, 0}).Direction(0, 77).Block(0, {inf, 0, 0}, kStone).Package(), start,
         nullptr},
        {"no such entry",
         std::make_shared<KVCommon::BinaryDataContainer>(KVCommon::BinaryDataContainer{
             .mSerializedData = WriteZip(std::vector<ZipEntry>{{.name = "other", .data = {1, 2, 3, 4}}})}),
         start, nullptr},
        {"no archive",
         std::make_shared<KVCommon::BinaryDataContainer>(KVCommon::BinaryDataContainer{.mSerializedData = {1, 2, 3}}),
         start, "cannot be played"},
    };
    for (const auto& damaged : kCases) {
        SCOPED_TRACE(damaged.name);
        StandAt({0.5f, 0, 0.5f});
        // Clearing the log for each case lets the count below cover that case alone.
        log.Clear();
        Recorder().playbackData = damaged.recording;
        Tap(Key::E);
        Step(3);
        EXPECT_FALSE(Recorder().PlaybackMode());
        EXPECT_TRUE(Player().IsEnabled());
        EXPECT_THAT(Feet() + origin, IsNear(damaged.expected, 0.02f));
        EXPECT_EQ(log.Problems().size(), damaged.problem ? 1u : 0u);
        if (damaged.problem) {
            EXPECT_TRUE(log.Contains(damaged.problem));
        }
    }
}

} // namespace
