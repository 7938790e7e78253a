/*
 * Decides in each late update whether the microphone is needed, opens or closes it when that
 * changes, and sends the frames that hold speech. Players come and go through `Add` and `Remove`;
 * `Transmit` numbers, filters and encodes what was recorded.
 */
#include "engine/voice/VoiceComms.h"

#include "engine/audio/Microphone.h"
#include "engine/voice/VoicePlayer.h"

#include <algorithm>

namespace Engine {
namespace {

/// Frames still sent after the last loud one, so that soft endings are not cut off.
constexpr int kHangoverFrames = 15;
/// What has piled up during a stall is too old to be worth sending.
constexpr size_t kLargestBacklog = kVoiceSampleRate / 2;

// Root mean square as a share of full scale: samples that are all 328 give about 0.01.
float Loudness(const VoiceFrame& frame) {
    float sum = 0.0f;
    for (const int16_t sample : frame) {
        sum += static_cast<float>(sample * sample);
    }
    return std::sqrt(sum / frame.size()) / INT16_MAX;
}

} // namespace

VoiceComms::VoiceComms() = default;
VoiceComms::~VoiceComms() = default;

void VoiceComms::OnLateUpdate() {
    const auto speaker = std::ranges::find_if(mPlayers, &VoicePlayer::IsLocalPlayer);
    const bool wanted = !muted && speaker != mPlayers.end() && mPlayers.size() > 1;
    if (wanted != std::exchange(mWantsMicrophone, wanted)) {
        mMicrophone = wanted && Microphone::IsAvailable() ? Microphone::Open(kVoiceSampleRate) : nullptr;
        // A fresh encoder, so that nothing heard before the break colours the new speech.
        mEncoder.emplace();
    }
    if (mMicrophone) {
        // An open microphone means that `wanted` holds, so `speaker` points at a player.
        Transmit(**speaker);
    }
}

void VoiceComms::Add(VoicePlayer& player) {
    mPlayers.push_back(&player);
    PlayerJoined.Raise(player);
}

void VoiceComms::Remove(VoicePlayer& player) {
    // A player that was never added leaves without an event.
    if (std::erase(mPlayers, &player) > 0) {
        PlayerLeft.Raise(player);
    }
}

void VoiceComms::Transmit(const VoicePlayer& speaker) {
    if (mMicrophone->Available() > kLargestBacklog) {
        mMicrophone->DropRecorded();
    }
    for (VoiceFrame frame; mMicrophone->Read(frame); ++mSequence) {
        // The loud frame counts as the first of the 15, so up to 14 quiet ones follow it.
        mFramesUntilQuiet = Loudness(frame) >= speechThreshold ? kHangoverFrames : std::max(mFramesUntilQuiet - 1, 0);
        if (mFramesUntilQuiet > 0) {
            speaker.Speak(mSequence, mEncoder->Encode(frame));
        }
    }
}

} // namespace Engine
