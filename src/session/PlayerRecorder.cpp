#include "session/PlayerRecorder.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/formats/Zip.h"
#include "engine/input/Input.h"
#include "engine/math/Formatting.h"
#include "engine/physics/CharacterController.h"
#include "engine/text/Localization.h"
#include "foundation/BinaryDataContainer.h"
#include "input/vr/VRManager.h"
#include "session/GameLogic.h"
#include "session/PlayerAnimator.h"
#include "session/PlayerLogic.h"
#include "storage/StreamHelpers.h"
#include "world/terrain/ChunkTerrain.h"

#include <algorithm>
#include <cmath>

using namespace Engine;
using namespace KVCommon;

namespace Brickvale {
namespace {

namespace IO = StreamHelpers;

/// Closer than this to the last recorded position, squared, a move is not recorded.
constexpr float kMinMoveSquared = 0.01f;
/// Degrees, squared and summed over the three angles.
constexpr float kMinTurnSquared = 1.0f;
constexpr int64_t kBlockFramePeriod = 10;
constexpr int64_t kSizeLogFramePeriod = 100;
constexpr int32_t kDirectionCount = 4;
/// How long a notice stays; that of a playback is shown again while it lasts.
constexpr float kNoticeSeconds = 1.5f;
constexpr const char* kCutShort = "The recording ends in the middle of an event";

std::string NameOf(PlayerRecorder::RecorderEventType type) {
    using enum PlayerRecorder::RecorderEventType;
    switch (type) {
    case Pos:
        return "Pos";
    case Rot:
        return "Rot";
    case Block:
        return "Block";
    case Direction:
        return "Direction";
    case AnimSpeed:
        return "AnimSpeed";
    }
    return std::to_string(static_cast<int32_t>(type));
}

GameLogic* Hub() {
    return GameLogic::Instance();
}

bool BelongsToHub(const PlayerLogic& player) {
    const GameLogic* hub = Hub();
    if (!hub) {
        return false;
    }
    const std::vector<PlayerLogic*> players = hub->AllPlayers();
    return std::ranges::find(players, &player) != players.end();
}

} // namespace

Ref<PlayerRecorder> PlayerRecorder::mainInstance;

std::shared_ptr<const BinaryDataContainer> PlayerRecorder::Package(ByteSpan events) {
    const ZipEntry entry{.name = kEntryName, .data = ToBytes(events)};
    return std::make_shared<BinaryDataContainer>(BinaryDataContainer{
        .fileName = kEntryName, .compressedUsingZip = true, .mSerializedData = WriteZip({&entry, 1})});
}

float PlayerRecorder::AppTime() const {
    return !KeepsItsOwnClock() && ClockRuns(mainInstance.Get()) ? mainInstance->appTime : appTime;
}

/// A player of the hub records and plays back its own moves, in step with no one: were it timed by another recorder,
/// whose clock may start, stop or run far ahead in the middle of a recording, its playback could wait for ever.
bool PlayerRecorder::KeepsItsOwnClock() const {
    return mReturnsControl || (playerLogic && BelongsToHub(*playerLogic));
}

/// A recorder's clock moves only while it records or plays, and only while its frames run; an idle main instance,
/// such as the recorder of another peer's player, would hold every other recorder at 0.
bool PlayerRecorder::ClockRuns(const PlayerRecorder* recorder) {
    return recorder && recorder->captureStream && recorder->IsEnabled() && recorder->GetNode().IsActiveInTree();
}

void PlayerRecorder::StartRecording() {
    if (captureStream) {
        return;
    }
    SetEnabled(true);
    GameLogic* hub = Hub();
    if (hub && hub->terrain) {
        hub->terrain->SetBlockEvent.Subscribe(*this, &PlayerRecorder::Player_SetBlockEvent);
    }
    Log::Info("Start Player Input Capturing");
    captureStream.emplace();
    appTime = 0.0f;
    // Where the last recording ended is no start: a recording begins with the whole pose, so that it is never empty
    // and its playback sets out from where it did.
    mAtStart = true;
    Notify("RECORDING_STARTED", true);
}

void PlayerRecorder::StopRecording() {
    if (!captureStream) {
        return;
    }
    GameLogic* hub = Hub();
    if (hub && hub->terrain) {
        hub->terrain->SetBlockEvent.Unsubscribe(*this);
    }
    Log::Info("Stop Player Input Capturing");
    if (!playbackMode && captureStream->Length() > 0) {
        playbackData = Package(captureStream->Data());
    }
    const bool wasRecording = !playbackMode;
    captureStream.reset();
    if (wasRecording) {
        Notify("RECORDING_STOPPED", true);
    }
}

void PlayerRecorder::Play() {
    if (!playbackData) {
        return;
    }
    if (IsRecording()) {
        StopRecording();
    }
    captureStream.emplace();
    try {
        for (const ZipEntry& entry : ReadZip(playbackData->mSerializedData)) {
            if (entry.name == kEntryName) {
                captureStream->Write(entry.data);
            }
        }
    } catch (const DataError& error) {
        Log::Error("The recording '{}' cannot be played: {}", playbackData->fileName, error.what());
        captureStream.reset();
        return;
    }
    captureStream->SetPosition(0);

    SetEnabled(true);
    if (playerLogic && !mReturnsControl) {
        mReturnsControl = playerLogic->IsEnabled() && BelongsToHub(*playerLogic);
    }
    SetControlled(false);
    try {
        nextEventTime = captureStream->Length() > 0 ? IO::ReadFloat(*captureStream) : 0.0f;
    } catch (const EndOfStreamError&) {
        Log::Error("{}", kCutShort);
        captureStream->SetPosition(captureStream->Length());
    }
    animator = GetNode().GetComponentInChildren<PlayerAnimator>(Inactive::Include);
    deferredBlockAction.clear();
    playbackMode = true;
    // A recording that starts late would hold the player for that long with nothing to show.
    appTime = mReturnsControl && std::isfinite(nextEventTime) ? std::max(nextEventTime, 0.0f) : 0.0f;
    Notify("PLAYBACK_RUNNING", true);
}

void PlayerRecorder::Player_SetBlockEvent(Vector3 position, uint32_t cell) {
    if (!IsRecording()) {
        return;
    }
    const float time = AppTime();
    const Vector3 corner = Floor(position);
    WriteHeader(RecorderEventType::Block);
    IO::WriteVector3(*captureStream, corner);
    IO::WriteUInt32(*captureStream, cell);
    Log::Info("Record SetBlock : [{}] - {} - {}", time, corner, cell);
}

void PlayerRecorder::OnEnable() {
    if (!mainInstance) {
        mainInstance = this;
    }
    playbackMode = false;
    appTime = 0.0f;
    nextEventTime = 0.0f;
    playerLogic = GetNode().GetComponent<PlayerLogic>();
    if (!playerLogic) {
        Log::Error("Required capturing components missing. Disable!");
        SetEnabled(false);
    }
}

void PlayerRecorder::OnLateUpdate() {
    ReadKeys();
    if (mainInstance == this && Time::FrameCount() % kBlockFramePeriod == 0) {
        ApplyDeferredBlocks();
    }
    if (playbackMode) {
        if (!captureStream) {
            return;
        }
        PlayDueEvents();
        KeepPlaybackNoticeUp();
    } else {
        if (!captureStream) {
            return;
        }
        UpdateRecorderValues();
        if (Time::FrameCount() % kSizeLogFramePeriod == 0) {
            Log::Info("RecSize : {}", captureStream->Length());
        }
    }
    appTime += Time::Delta();
}

/// Only for this peer's own player, and not while a menu, the headset or the keyboard of a text field has the keys.
void PlayerRecorder::ReadKeys() {
    const GameLogic* hub = Hub();
    if (!playerLogic || !playerLogic->IsLocalPlayerExt() || VRManager::IsVREnabled() || (hub && hub->IsPaused())) {
        return;
    }
    const Input& input = GetDevice<Input>();
    if (input.WasPressed(Key::E)) {
        // The key that started a playback that holds the player ends it.
        if (playbackMode && mReturnsControl) {
            EndPlayback();
            return;
        }
        Play();
    }
    if (!playbackMode && input.WasPressed(Key::Q)) {
        if (captureStream) {
            StopRecording();
        } else {
            StartRecording();
        }
    }
}

void PlayerRecorder::ApplyDeferredBlocks() {
    GameLogic* hub = Hub();
    if (deferredBlockAction.empty() || !hub) {
        deferredBlockAction.clear();
        return;
    }
    // They are this peer's own edits, and so go to the others too.
    const GameLogic::EditCapture capture(*hub);
    for (const BlockAction& action : std::exchange(deferredBlockAction, {})) {
        Guarded("Replayed block change", [&] { hub->SetBlock(action.position, action.cell, {}, {}, {}, false); });
    }
}

void PlayerRecorder::PlayDueEvents() {
    try {
        // An event whose time is not a number is due at once, or it would never be.
        while (!(nextEventTime >= AppTime()) && captureStream->Position() < captureStream->Length()) {
            const auto type = static_cast<RecorderEventType>(IO::ReadInt32(*captureStream));
            Log::Info("Event  : {} - {}", nextEventTime, NameOf(type));
            PlayEvent(type);
            if (captureStream->Position() < captureStream->Length()) {
                nextEventTime = IO::ReadFloat(*captureStream);
            }
        }
    } catch (const EndOfStreamError&) {
        Log::Error("{}", kCutShort);
        captureStream->SetPosition(captureStream->Length());
    }
    if (captureStream->Position() >= captureStream->Length() && mReturnsControl) {
        EndPlayback();
    }
}

/// A pose that is not finite is left out, as are cells that lie nowhere.
void PlayerRecorder::PlayEvent(RecorderEventType type) {
    Node& body = GetNode();
    switch (type) {
    case RecorderEventType::Pos:
        if (const Vector3 position = IO::ReadVector3(*captureStream); IsFinite(position)) {
            body.SetPosition(position);
        }
        break;
    case RecorderEventType::Rot:
        if (const Quaternion rotation = IO::ReadQuaternion(*captureStream); IsFinite(rotation)) {
            body.SetRotation(Normalized(rotation));
        }
        break;
    case RecorderEventType::Block: {
        const Vector3 cell = IO::ReadVector3(*captureStream);
        const uint32_t value = IO::ReadUInt32(*captureStream);
        if (IsFinite(cell) && mainInstance) {
            mainInstance->deferredBlockAction.push_back({cell, value});
        }
        break;
    }
    case RecorderEventType::Direction: {
        const int32_t direction = IO::ReadInt32(*captureStream);
        if (animator && direction >= 0 && direction < kDirectionCount) {
            animator->direction = static_cast<PlayerAnimator::Direction>(direction);
        }
        break;
    }
    case RecorderEventType::AnimSpeed:
        lastSpeed = IO::ReadFloat(*captureStream);
        if (animator) {
            animator->speed = lastSpeed;
        }
        break;
    }
}

/// Only the player of this peer's own user is told: the copies of a show play without a word.
void PlayerRecorder::Notify(const char* key, bool withSound) const {
    GameLogic* hub = Hub();
    if (hub && playerLogic && hub->mainPlayerLogic.Get() == playerLogic.Get()) {
        hub->ShowNotification(Localization::Get(key), kNoticeSeconds, false, withSound);
    }
}

/// For as long as playback holds the player, the notice says so; it fades soon after control comes back.
void PlayerRecorder::KeepPlaybackNoticeUp() const {
    const GameLogic* hub = Hub();
    if (playbackMode && mReturnsControl && hub && !hub->IsNotificationShown()) {
        Notify("PLAYBACK_RUNNING", false);
    }
}

void PlayerRecorder::EndPlayback() {
    captureStream.reset();
    playbackMode = false;
    mReturnsControl = false;
    SetControlled(true);
}

void PlayerRecorder::UpdateRecorderValues() {
    if (const PlayerAnimator* bodyAnimator = playerLogic->animator) {
        const auto direction = static_cast<int32_t>(bodyAnimator->direction);
        if (mAtStart || direction != lastAnimatorDirection) {
            WriteHeader(RecorderEventType::Direction);
            IO::WriteInt32(*captureStream, direction);
            lastAnimatorDirection = direction;
            Log::Info("Recorded Direction : {}", direction);
        }
        if (mAtStart || bodyAnimator->speed != lastSpeed) {
            WriteHeader(RecorderEventType::AnimSpeed);
            IO::WriteFloat(*captureStream, bodyAnimator->speed);
            lastSpeed = bodyAnimator->speed;
            Log::Info("Recorded Speed : {}", lastSpeed);
        }
    }
    const Node& body = GetNode();
    if (const Vector3 position = body.Position(); mAtStart || LengthSquared(position - lastPos) > kMinMoveSquared) {
        WriteHeader(RecorderEventType::Pos);
        IO::WriteVector3(*captureStream, position);
        lastPos = position;
        Log::Info("Recorded Pos : {}", position);
    }
    const Quaternion rotation = body.Rotation();
    if (mAtStart || LengthSquared(rotation.ToEuler() - lastRot.ToEuler()) > kMinTurnSquared) {
        WriteHeader(RecorderEventType::Rot);
        IO::WriteQuaternion(*captureStream, rotation);
        lastRot = rotation;
        Log::Info("Recorded Rot : ({:.3f}, {:.3f}, {:.3f}, {:.3f})", rotation.x, rotation.y, rotation.z, rotation.w);
    }
    mAtStart = false;
}

void PlayerRecorder::WriteHeader(RecorderEventType type) {
    IO::WriteFloat(*captureStream, AppTime());
    IO::WriteInt32(*captureStream, static_cast<int32_t>(type));
}

void PlayerRecorder::SetControlled(bool controlled) {
    if (playerLogic) {
        playerLogic->SetEnabled(controlled);
    }
    if (auto* controller = GetNode().GetComponent<CharacterController>()) {
        controller->SetEnabled(controlled);
    }
}

} // namespace Brickvale
