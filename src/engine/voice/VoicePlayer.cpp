/*
 * Carries one player's voice from the network to the loudspeaker. The server's `PassOn` relays
 * packets, `Hear` puts them into the jitter buffer on each listening peer, and `OnUpdate` decodes
 * just enough of them to keep the sound stream from running dry.
 */
#include "engine/voice/VoicePlayer.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/network/NetworkManager.h"
#include "engine/voice/VoiceComms.h"

namespace Engine {

void VoicePlayer::OnStart() {
    if (VoiceComms* comms = VoiceComms::Instance(); comms && IsSpawned()) {
        comms->Add(*this);
    }
}

void VoicePlayer::OnUpdate() {
    // Enough to last until the next frame, even if that takes twice as long as this one.
    const float wanted = 2.0f * (kVoiceFrameSeconds + Time::UnscaledDelta());
    while (mSound && mSound->QueuedSeconds() < wanted) {
        const std::optional<Bytes> packet = mBuffer.Take(Time::RealNow());
        // Nothing is due yet, or the speech has paused. An empty packet is something else: it
        // stands for a lost one and is decoded below.
        if (!packet) {
            return;
        }
        mSound->Queue(mDecoder->Decode(*packet));
    }
}

void VoicePlayer::OnDestroy() {
    if (mSound) {
        mSound->Stop();
    }
    if (VoiceComms* comms = VoiceComms::Instance()) {
        comms->Remove(*this);
    }
}

void VoicePlayer::PassOn(uint32_t sequence, const Bytes& packet) {
    // Too large a packet stops here, before it is sent to everyone.
    if (packet.size() <= kLargestVoicePacket) {
        mHear(sequence, packet);
    }
}

void VoicePlayer::Hear(uint32_t sequence, const Bytes& packet) {
    AudioDevice* audio = FindDevice<AudioDevice>();
    // A dedicated host only passes voices on.
    if (locallyMuted || !audio || !Manager()->Client().LocalPlayer() || packet.size() > kLargestVoicePacket) {
        return;
    }
    // The stream and decoder are made together, so `OnUpdate` may use the decoder whenever there
    // is a sound.
    if (!mSound) {
        mSound = audio->OpenStream(kVoiceSampleRate);
        mDecoder.emplace();
    }
    mBuffer.Add(sequence, packet, Time::RealNow());
}

} // namespace Engine
