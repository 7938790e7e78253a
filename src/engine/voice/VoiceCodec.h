#pragma once

#include "engine/core/Bytes.h"

#include <array>
#include <memory>

struct OpusDecoder;
struct OpusEncoder;

namespace Engine {

inline constexpr int kVoiceSampleRate = 48000;
inline constexpr float kVoiceFrameSeconds = 0.02f;
inline constexpr size_t kLargestVoicePacket = 256;

/// 20 ms of mono sound.
using VoiceFrame = std::array<int16_t, kVoiceSampleRate / 50>;

class VoiceEncoder {
public:
    VoiceEncoder();

    Bytes Encode(const VoiceFrame& frame);

private:
    std::unique_ptr<OpusEncoder, void (*)(OpusEncoder*)> mState;
};

class VoiceDecoder {
public:
    VoiceDecoder();

    /// An empty or damaged packet gives a guess at how the sound went on.
    VoiceFrame Decode(ByteSpan packet);

private:
    std::unique_ptr<OpusDecoder, void (*)(OpusDecoder*)> mState;
};

} // namespace Engine
