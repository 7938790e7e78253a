/*
 * Packs 20 ms frames of speech with Opus and unpacks them again. Both states carry over from frame
 * to frame, so each stream of speech needs its own encoder and decoder.
 */
#include "engine/voice/VoiceCodec.h"

#include "engine/core/Error.h"

#include <opus.h>

#include <algorithm>

namespace Engine {
namespace {

// Comes to about 60 bytes for a frame of 20 ms, well below `kLargestVoicePacket`.
constexpr int kBitsPerSecond = 24000;
constexpr int kFrameSamples = std::tuple_size_v<VoiceFrame>;

} // namespace

VoiceEncoder::VoiceEncoder()
    : mState(opus_encoder_create(kVoiceSampleRate, 1, OPUS_APPLICATION_VOIP, nullptr), opus_encoder_destroy) {
    BV_ASSERT(mState != nullptr);
    opus_encoder_ctl(mState.get(), OPUS_SET_BITRATE(kBitsPerSecond));
}

Bytes VoiceEncoder::Encode(const VoiceFrame& frame) {
    Bytes packet(kLargestVoicePacket);
    // Opus reports errors as negative numbers; these give an empty packet.
    packet.resize(
        std::max(0, opus_encode(mState.get(), frame.data(), kFrameSamples, packet.data(), kLargestVoicePacket)));
    return packet;
}

VoiceDecoder::VoiceDecoder() : mState(opus_decoder_create(kVoiceSampleRate, 1, nullptr), opus_decoder_destroy) {
    BV_ASSERT(mState != nullptr);
}

VoiceFrame VoiceDecoder::Decode(ByteSpan packet) {
    VoiceFrame frame{};
    const auto decode = [&](ByteSpan bytes) {
        return opus_decode(mState.get(), bytes.data(), static_cast<int>(bytes.size()), frame.data(), kFrameSamples, 0) >
               0;
    };
    // If the packet fails, an empty one makes Opus fill the gap; if that fails too, the frame is
    // silent.
    return decode(packet) || decode({}) ? frame : VoiceFrame{};
}

} // namespace Engine
