/*
 * Checks the order and timing of voice packets and the filling of gaps. Time is passed in as a
 * number, so nothing waits.
 */
#include "engine/voice/JitterBuffer.h"
#include "engine/voice/VoiceCodec.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

/// What plays now: each packet's one letter, and '_' for a lost one.
std::string Drain(JitterBuffer& buffer, double now) {
    std::string played;
    while (const std::optional<Bytes> packet = buffer.Take(now)) {
        played += packet->empty() ? '_' : static_cast<char>(packet->front());
    }
    return played;
}

void Add(JitterBuffer& buffer, std::string_view letters, double now) {
    for (const char letter : letters) {
        // The letter is both the sequence number and the content, so the played text shows order
        // and gaps.
        buffer.Add(letter, {static_cast<uint8_t>(letter)}, now);
    }
}

TEST(JitterBuffer, WaitsBrieflyThenPlaysInOrderConcealingLossesAndSkippingPauses) {
    JitterBuffer buffer;
    Add(buffer, "baaedxy", 0.0);
    EXPECT_EQ(Drain(buffer, 0.05), "");
    // The second a is dropped, the missing c is a loss, and the long gap from e to x counts as a
    // pause.
    EXPECT_EQ(Drain(buffer, 0.07), "ab_dexy");
    Add(buffer, "cz", 1.0);
    EXPECT_EQ(Drain(buffer, 1.0), "");
    // c comes after its turn and is dropped; z waits anew, as the buffer had run dry.
    EXPECT_EQ(Drain(buffer, 1.1), "z");
}

TEST(JitterBuffer, AfterAStallOnlyTheNewestHalfSecondIsLeft) {
    JitterBuffer buffer;
    Add(buffer, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0.0);
    // 25 packets make half a second, so A has to go.
    EXPECT_EQ(Drain(buffer, 9.0), "BCDEFGHIJKLMNOPQRSTUVWXYZ");
}

TEST(VoiceCodec, ALostOrDamagedPacketIsFilledInRatherThanSilent) {
    for (const Bytes& gap : {Bytes{}, Bytes{0xFF, 0xFF, 0xFF}}) {
        VoiceEncoder encoder;
        VoiceDecoder decoder;
        VoiceFrame tone;
        std::ranges::generate(tone,
                              [i = 0]() mutable { return static_cast<int16_t>(10000 * std::sin(i++ * M_PI / 96)); });
        // Gives the decoder a tone to continue from.
        for (int frame = 0; frame < 10; ++frame) {
            decoder.Decode(encoder.Encode(tone));
        }
        EXPECT_GT(std::ranges::max(decoder.Decode(gap)), 3000);
    }
}

} // namespace
