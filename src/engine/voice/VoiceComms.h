#pragma once

#include "engine/core/Event.h"
#include "engine/core/Singleton.h"
#include "engine/voice/VoiceCodec.h"

#include <optional>

namespace Engine {

class Microphone;
class VoicePlayer;

/// The voice chat: it knows who takes part, and sends what the microphone hears through the local player's
/// `VoicePlayer`. The microphone is open only while it is not muted and somebody else is there to listen.
class VoiceComms final : public Singleton<VoiceComms> {
public:
    /// Nothing is recorded or sent.
    bool muted = false;
    /// Sound below this share of full scale (root mean square) is not speech, and is not sent.
    float speechThreshold = 0.01f;

    /// For the local player too.
    Event<VoicePlayer&> PlayerJoined;
    Event<VoicePlayer&> PlayerLeft;

    VoiceComms();
    ~VoiceComms() override;

    bool IsRecording() const { return mMicrophone != nullptr; }

private:
    friend class VoicePlayer;

    void OnLateUpdate() override;

    void Add(VoicePlayer& player);
    void Remove(VoicePlayer& player);
    void Transmit(const VoicePlayer& speaker);

    std::vector<VoicePlayer*> mPlayers;
    /// Stays set when opening fails, so that it is tried once and not in every frame.
    bool mWantsMicrophone = false;
    std::unique_ptr<Microphone> mMicrophone;
    std::optional<VoiceEncoder> mEncoder;
    uint32_t mSequence = 0;
    int mFramesUntilQuiet = 0;
};

} // namespace Engine
