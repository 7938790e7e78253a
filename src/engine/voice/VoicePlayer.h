#pragma once

#include "engine/network/NetworkBehaviour.h"
#include "engine/voice/JitterBuffer.h"
#include "engine/voice/VoiceCodec.h"

namespace Engine {

class Sound;

/// A player's voice, on the player's networked object. What the owner speaks, the server passes on to everybody else,
/// who hear it wherever they are. It takes part in the scene's `VoiceComms` while it is spawned.
class VoicePlayer final : public NetworkBehaviour {
public:
    /// This peer does not hear the player.
    bool locallyMuted = false;

    /// The same on every peer.
    std::string PlayerId() const { return std::to_string(GetNetId()); }
    /// On the owner. `sequence` counts frames, silent ones included.
    void Speak(uint32_t sequence, const Bytes& packet) const { mSpeak(sequence, packet); }

private:
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

    void PassOn(uint32_t sequence, const Bytes& packet);
    void Hear(uint32_t sequence, const Bytes& packet);

    Command<uint32_t, Bytes> mSpeak{*this, &VoicePlayer::PassOn, Channel::Unreliable};
    RelayCall<uint32_t, Bytes> mHear{*this, &VoicePlayer::Hear, Channel::Unreliable};

    JitterBuffer mBuffer;
    /// Both are made when the player is first heard.
    std::optional<VoiceDecoder> mDecoder;
    Ref<Sound> mSound;
};

} // namespace Engine
