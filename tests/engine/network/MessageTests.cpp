/*
 * Checks how values become bytes and how messages survive being cut into packets. Encode and
 * Decode run a value through NetWriter and NetReader, with the records' Fields naming what travels
 * and in which order. The stream tests push whole messages into a MessageCutter and feed its
 * packets to a MessageAssembler, which must return the same messages.
 */
#include "engine/network/MessageStream.h"
#include "support/network/SimulatedNetwork.h"

#include <gmock/gmock.h>

using namespace Engine;
using namespace Testing;
using testing::ElementsAre;

namespace {

struct Sample {
    int32_t number = 0;
    std::optional<Bytes> picture;
    std::vector<std::string> names;

    bool operator==(const Sample&) const = default;
    // The order in the tie is the order on the wire, so moving a field changes the format. Taking
    // self as auto& lets the same list serve const values being written and mutable ones being
    // read.
    static auto Fields(auto& self) { return std::tie(self.number, self.picture, self.names); }
};

struct Level {
    SharedBytes info;
    SharedBytes terrain;

    static auto Fields(auto& self) { return std::tie(self.info, self.terrain); }
};

Bytes Encode(const auto& value) {
    NetWriter writer;
    NetWrite(writer, value);
    return writer.Take();
}

template <class T>
T Decode(const Bytes& bytes) {
    NetReader reader(bytes);
    return NetRead<T>(reader);
}

TEST(NetCodec, RecordsSurviveAndAnAbsentArrayIsNotAnEmptyOne) {
    // The sign is folded into the lowest bit, so -65 becomes 129, which takes two bytes at seven
    // bits each: 0x81, 0x01. The picture then has a presence byte before its length, which keeps
    // an absent array apart from an empty one.
    EXPECT_EQ(Encode(Sample{-65, Bytes{7}, {"a"}}), (Bytes{0x81, 0x01, 1, 1, 7, 1, 1, 'a'}));
    for (const Sample& sample : {Sample{INT32_MIN, std::nullopt, {}}, Sample{INT32_MAX, Bytes{}, {"", "ä"}}}) {
        Bytes bytes = Encode(sample);
        EXPECT_EQ(Decode<Sample>(bytes), sample);
        bytes.pop_back();
        EXPECT_THROW(Decode<Sample>(bytes), DataError);
    }
}

TEST(NetCodec, ImpossibleValuesAreRefused) {
    EXPECT_THROW(Decode<int32_t>(Encode(int64_t{1} << 40)), DataError);
    // A 64-bit value needs at most ten groups of seven bits, so an eleventh byte cannot belong to
    // it.
    EXPECT_THROW(Decode<uint64_t>(Bytes(11, 0xFF)), DataError);
    EXPECT_THROW(Decode<Bytes>(Encode(UINT64_MAX)), DataError);
    // The claimed count must be refused before memory is reserved for it; multiplied by the
    // element size, it would overflow.
    EXPECT_THROW(Decode<std::vector<float>>(Encode(UINT64_MAX)), DataError);
    EXPECT_THROW(Decode<std::string>(Encode(std::string(5000, 'x'))), DataError);
    // Malformed UTF-8 is replaced rather than refused.
    EXPECT_EQ(Decode<std::string>({2, 'a', 0xFF}), "a\uFFFD");
}

/// A level's terrain as a guest receives it: tens of megabytes that are handed on rather than copied.
TEST(NetCodec, SharedBytesTravelAsBytesAndStayInTheMessageTheyCameIn) {
    const Bytes wire = Encode(Level{Bytes{1, 2}, Bytes{3, 4, 5}});
    EXPECT_EQ(wire, (Bytes{2, 1, 2, 3, 3, 4, 5}));

    const auto message = std::make_shared<const Bytes>(wire);
    NetReader sharing(message);
    const auto level = NetRead<Level>(sharing);
    EXPECT_THAT(level.terrain.Span(), ElementsAre(3, 4, 5));
    // The terrain starts after a length byte, two info bytes and its own length byte, hence offset
    // 4. Equal pointers show that nothing was copied.
    EXPECT_EQ(level.terrain.Span().data(), message->data() + 4);

    const auto copied = Decode<Level>(wire);
    EXPECT_THAT(copied.info.Span(), ElementsAre(1, 2));
    EXPECT_NE(copied.terrain.Span().data(), wire.data() + 4);
}

TEST(MessageStream, MessagesComeBackHoweverTheStreamIsCut) {
    const std::vector<Bytes> messages{PatternBytes(1), PatternBytes(5000), PatternBytes(3), PatternBytes(96)};
    for (const size_t packetSize : {1, 3, 5, 100, 10000}) {
        MessageCutter cutter;
        for (const Bytes& message : messages) {
            cutter.Push(std::make_shared<const Bytes>(message));
        }
        // The limit equals the longest message, so a message of exactly that size must pass.
        MessageAssembler assembler(5000);
        std::vector<Bytes> received;
        while (!cutter.IsEmpty()) {
            const Bytes packet = cutter.CutAnywhere(packetSize);
            ASSERT_LE(packet.size(), packetSize);
            std::ranges::copy(assembler.Feed(packet), std::back_inserter(received));
        }
        EXPECT_EQ(received, messages);
        EXPECT_EQ(cutter.Backlog(), 0u);
    }
    // These four bytes are enough for the refusal, before any content has arrived.
    EXPECT_THROW(MessageAssembler(255).Feed(Bytes{0, 1, 0, 0}), DataError);
}

} // namespace
