#pragma once

#include "engine/core/Bytes.h"
#include "engine/core/Node.h"
#include "engine/formats/MemoryStream.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace KVCommon {
struct BinaryDataContainer;
}

namespace Brickvale {

class PlayerAnimator;
class PlayerLogic;

/// Records what the player on its node does as a timed stream of events, and plays such a stream back on that player:
/// the body moves and animates as recorded, and the recorded block changes are made again. Q starts and stops a
/// recording of this peer's own player, E plays `playbackData`. It sits beside a `PlayerLogic`. Main thread only.
///
/// A recording is the entry "recordedData" of a ZIP archive. The entry is a series of events in the order of their
/// times, with no header, little-endian:
///
///     float32   time     seconds since the recording started
///     int32     type     RecorderEventType
///     payload   Pos:       float32 x, y, z              the body's position
///               Rot:       float32 x, y, z, w           the body's rotation
///               Block:     float32 x, y, z, uint32 cell a cell's corner and the cell value written there
///               Direction: int32                        PlayerAnimator::Direction
///               AnimSpeed: float32                      PlayerAnimator::speed
///
/// An event of another type has no payload.
class PlayerRecorder final : public Engine::Component {
public:
    enum class RecorderEventType : int32_t { Pos = 0, Rot = 1, Block = 2, Direction = 3, AnimSpeed = 20 };

    static constexpr const char* kEntryName = "recordedData";

    /// While it records or plays, its clock times the events of every recorder; it makes the block changes of all
    /// that play. The first recorder to be enabled becomes it when there is none.
    static Engine::Ref<PlayerRecorder> mainInstance;

    /// The events being recorded or played; empty while idle.
    std::optional<Engine::MemoryStream> captureStream;
    /// Found when the recorder is enabled.
    Engine::Ref<PlayerLogic> playerLogic;
    /// Found when playback starts.
    Engine::Ref<PlayerAnimator> animator;
    /// The recording that `Play` plays: a ZIP archive. The last recording made here replaces it.
    std::shared_ptr<const KVCommon::BinaryDataContainer> playbackData;
    bool playbackMode = false;
    /// Seconds since recording or playback started.
    float appTime = 0.0f;
    /// Of the next event to play.
    float nextEventTime = 0.0f;
    /// What was recorded last.
    int32_t lastAnimatorDirection = 0;
    float lastSpeed = 0.0f;
    Engine::Vector3 lastPos;
    Engine::Quaternion lastRot;

    struct BlockAction {
        Engine::Vector3 position;
        uint32_t cell = 0;
    };
    /// Of all playbacks, on the main instance, where they wait for a tenth frame.
    std::vector<BlockAction> deferredBlockAction;

    /// A recording of these events, as `playbackData` takes it.
    static std::shared_ptr<const KVCommon::BinaryDataContainer> Package(Engine::ByteSpan events);

    bool PlaybackMode() const { return playbackMode; }
    bool IsRecording() const { return captureStream.has_value() && !playbackMode; }
    /// Seconds since the main instance started recording or playing; while the main instance does neither, and always
    /// on a player of the hub, since this recorder started.
    float AppTime() const;

    /// Does nothing while recording.
    void StartRecording();
    /// Keeps what was recorded as `playbackData`.
    void StopRecording();
    /// Ends a recording under way, takes the player out of its own and its user's control, and plays `playbackData`
    /// from its start. Once all has played, or when E is pressed again, a player of the hub gets its control back; any
    /// other stays where it is.
    void Play();

    /// Notes a cell that the terrain writes while recording.
    void Player_SetBlockEvent(Engine::Vector3 position, uint32_t cell);

private:
    void OnEnable() override;
    void OnLateUpdate() override;

    void ReadKeys();
    void ApplyDeferredBlocks();
    void PlayDueEvents();
    void PlayEvent(RecorderEventType type);
    void EndPlayback();
    void UpdateRecorderValues();
    void WriteHeader(RecorderEventType type);
    void SetControlled(bool controlled);
    void Notify(const char* key, bool withSound) const;
    void KeepPlaybackNoticeUp() const;
    static bool ClockRuns(const PlayerRecorder* recorder);
    bool KeepsItsOwnClock() const;

    /// Playback took the control away from a player of the hub, and gives it back at the end.
    bool mReturnsControl = false;
    /// The next frame of a recording is its first, which records the whole pose.
    bool mAtStart = false;
};

} // namespace Brickvale
