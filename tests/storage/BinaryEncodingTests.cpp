/*
 * Pins down the exact bytes of the binary formats: primitives, strings, arrays and colours in
 * StreamHelpers, conversions in KVBitConverter, slices and the cipher in KVPlatformSpecific, and
 * run-length coding in RLE. Most cases go through ExpectEncoding, which writes a value, compares
 * the bytes as hex, reads them back and then tries every shorter stream. The others feed in
 * handmade bytes through StreamOf or FromHex, to see what damaged or oversized input does. An edit
 * that changes an expected string here changes the format of saved data.
 */
#include "engine/formats/Encoding.h"
#include "engine/formats/Files.h"
#include "storage/KVBitConverter.h"
#include "storage/KVPlatformSpecific.h"
#include "storage/RLE.h"
#include "storage/StreamHelpers.h"
#include "storage/TerrainGenerationType.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>

using namespace Engine;
using namespace KVCommon::StreamHelpers;
using testing::ElementsAre;

namespace KVCommon {
namespace {

MemoryStream StreamOf(std::string_view hex) {
    return MemoryStream(FromHex(hex));
}

/// `value` is written as exactly `hex`, read back from it, and refused when any byte of it is missing.
template <typename T>
void ExpectEncoding(auto write, auto read, const T& value, std::string_view hex) {
    SCOPED_TRACE(hex);
    MemoryStream stream;
    write(stream, value);
    EXPECT_EQ(ToHex(stream.Data()), hex);

    // Writing leaves the position at the end, so it goes back before each reading.
    stream.SetPosition(0);
    EXPECT_TRUE(read(stream) == value);
    EXPECT_EQ(stream.Remaining(), 0u);

    // Cuts one byte at a time down to the empty stream. For "feff" the reader must fail on "fe"
    // and on nothing at all; for an array this covers cuts in the elements as well as in the
    // length.
    while (stream.Length() > 0) {
        stream.SetLength(stream.Length() - 1);
        stream.SetPosition(0);
        EXPECT_THROW(read(stream), EndOfStreamError);
    }
}

// Walks a lazy sequence to its end, so a fault anywhere in the data is thrown from here.
template <typename T>
std::vector<T> All(const Sequence<T>& sequence) {
    std::vector<T> values;
    std::ranges::copy(sequence, std::back_inserter(values));
    return values;
}

TEST(BinaryEncoding, EveryPrimitiveHasItsExactBytes) {
    ExpectEncoding(WriteInt16, ReadInt16, int16_t{-2}, "feff");
    ExpectEncoding(WriteInt32, ReadInt32, 0x01020304, "04030201");
    ExpectEncoding(WriteUInt32, ReadUInt32, 0xF1020304u, "040302f1");
    ExpectEncoding(WriteInt64, ReadInt64, int64_t{-256}, "00ffffffffffffff");
    ExpectEncoding(WriteFloat, ReadFloat, 1.0f, "0000803f");
    ExpectEncoding(WriteDouble, ReadDouble, 1.0, "000000000000f03f");
    // The length counts UTF-8 bytes and not characters: this one letter takes two.
    ExpectEncoding(WriteString, ReadString, std::string("\u00e9"), "02000000c3a9");
    ExpectEncoding(WriteString, ReadString, std::string(), "00000000");
    ExpectEncoding(WriteVector2, ReadVector2, Vector2(1, 2), "0000803f00000040");
    ExpectEncoding(WriteVector3, ReadVector3, Vector3(1, 2, -2), "0000803f00000040000000c0");
    ExpectEncoding(WriteVector4, ReadVector4, Vector4(1, 2, -2, 0), "0000803f00000040000000c000000000");
    ExpectEncoding(WriteQuaternion, ReadQuaternion, Quaternion(2, -2, 0, 1), "00000040000000c0000000000000803f");
}

TEST(BinaryEncoding, IntegerArraysCountBytesAndTheOthersElements) {
    // The result is copied into a vector, so that it can be compared with the expected one like
    // those of the other readers.
    const auto readUnsigned = [](Stream& stream) {
        const auto values = ReadUInt32Array(stream);
        return std::vector(values.begin(), values.end());
    };
    // Two integers give a prefix of 8, their size in bytes, whereas the single float below gives
    // 1.
    ExpectEncoding(WriteInt32Array, ReadInt32Array, std::vector{1, -1}, "0800000001000000ffffffff");
    ExpectEncoding(WriteUInt32Array, readUnsigned, std::vector{7u}, "0400000007000000");
    ExpectEncoding(WriteByteArray, ReadByteArray, Bytes{9, 8}, "020000000908");
    ExpectEncoding(WriteFloatArray, ReadFloatArray, std::vector{1.0f}, "010000000000803f");
    ExpectEncoding(WriteFloatArray, ReadFloatArray, std::vector<float>(), "00000000");
    ExpectEncoding(WriteVector2Array, ReadVector2Array, std::vector{Vector2(1, 2)}, "010000000000803f00000040");
    ExpectEncoding(WriteVector3Array, ReadVector3Array, std::vector{Vector3(1, 0, 2)},
                   "010000000000803f0000000000000040");
    ExpectEncoding(WriteVector4Array, ReadVector4Array, std::vector{Vector4(1, 0, 0, 2)},
                   "010000000000803f000000000000000000000040");

    // Six bytes hold one whole integer, 6 / 4 = 1, and the two left over stay in the stream
    // unread.
    MemoryStream ragged = StreamOf("0600000005000000aabb");
    EXPECT_THAT(ReadInt32ArrayShared(ragged), ElementsAre(5));
    EXPECT_EQ(ragged.Remaining(), 2u);
}

TEST(BinaryEncoding, HostileLengthsAreRefused) {
    // As lengths these are -1, the greatest int32 and 0x10000000. The last one times the 16 bytes
    // of a Vector4 is 2^32, which would wrap to 0 in 32 bits and pass a careless comparison.
    for (const char* hex : {"ffffffff00000000", "ffffff7f00000000", "0000001000000000"}) {
        MemoryStream stream = StreamOf(hex);
        EXPECT_THROW(ReadVector4Array(stream), EndOfStreamError);
        // Only the length has been read when the array is refused.
        EXPECT_EQ(stream.Position(), 4u);
    }

    MemoryStream stream;
    // The refused array must leave nothing in the stream, since the first read below has to find
    // the array of exactly the greatest size at the start.
    EXPECT_THROW(WriteUInt32Array(stream, std::vector<uint32_t>(kMaxScratchElements + 1)), std::length_error);
    WriteUInt32Array(stream, std::vector<uint32_t>(kMaxScratchElements));
    // Signed arrays have the same layout but take this length, which makes them a way to write
    // what ReadUInt32Array must refuse.
    WriteInt32Array(stream, std::vector<int32_t>(kMaxScratchElements + 1));
    stream.SetPosition(0);
    EXPECT_EQ(ReadUInt32Array(stream).size(), kMaxScratchElements);
    EXPECT_THROW(ReadUInt32Array(stream), DataError);
}

TEST(BinaryEncoding, ColoursTextAndTheEndOfTheStream) {
    MemoryStream stream = StreamOf("80ff000080ff00000200000041ffaabb");
    // The same four bytes are read in two ways: ReadColor takes the alpha first, while
    // ReadColorArray takes it last.
    EXPECT_TRUE(ReadColor(stream) == Color(1, 0, 0, 128 / 255.0f));
    EXPECT_TRUE(ReadColorArray(stream, 1).at(0) == Color(128 / 255.0f, 1, 0, 0));
    // The byte ff is never valid in UTF-8 and becomes the replacement character instead of an
    // error.
    EXPECT_EQ(ReadString(stream), "A\uFFFD");
    EXPECT_THROW(ReadColorArray(stream, 1), EndOfStreamError);
    EXPECT_THROW(ReadColor(stream), EndOfStreamError);
    // At the end ReadByte gives 255 and does not throw. The failed reads have used up the
    // remaining aa and bb, or one of those would come back here.
    EXPECT_EQ(ReadByte(stream), 255);

    // Text becomes little-endian UTF-16, in which the emoji is the surrogate pair d83d de00.
    EXPECT_EQ(ToHex(GetBytes("A\U0001F600")), "41003dd800de");
    // The half pair at the end becomes a replacement character, but an odd number of bytes is an
    // error.
    EXPECT_EQ(GetString(FromHex("41003dd800de3dd8")), "A\U0001F600\uFFFD");
    EXPECT_THROW(GetString(FromHex("41")), DataError);
}

TEST(BinaryEncoding, WholeStreamsAreCompressedCopiedAndDumped) {
    MemoryStream source;
    WriteInt32Array(source, std::vector<int32_t>(20'000, 3));
    // The position of the source is at its end after the writing, and still all of it is
    // converted.
    EXPECT_EQ(GetStream(GetString(source)).Data(), source.Data());

    MemoryStream compressed = Compress(source);
    EXPECT_EQ(compressed.Remaining(), 0u);
    // The data is 80,004 bytes long, 20,000 integers of four bytes and the length, and so a limit
    // of 80,000 is just too small.
    EXPECT_THROW(DecompressBuffer(compressed.Data(), 80'000), DataError);
    MemoryStream restored = Decompress(compressed);

    MemoryStream copy;
    // Copies from where the source stands, so two calls continue each other. The second asks for
    // far more than the 40,004 bytes left and gets just those.
    AttachStream(restored, copy, 40'000);
    EXPECT_EQ(copy.Length(), 40'000u);
    AttachStream(restored, copy, 1'000'000);
    EXPECT_EQ(copy.Data(), source.Data());

    const Testing::TemporaryFolder folder;
    // A position in the middle shows that the dump holds the whole stream and puts the position
    // back afterwards.
    source.SetPosition(5);
    WriteStreamToFileStream((folder / "dump").string(), "bin", source);
    WriteStreamToFileStream((folder / "dump").string(), "bin", source);
    EXPECT_EQ(ReadFile(folder / "dump1.bin"), source.Data());
    EXPECT_EQ(source.Position(), 5u);
}

TEST(KVBitConverter, ReadsUnalignedAndNeverBeyondTheArray) {
    const Bytes bytes = FromHex("000102030405060708");
    // Bytes 1 to 8 are exactly the last eight of the nine; starting at 2 would need one more.
    EXPECT_EQ(KVBitConverter::ToInt64(bytes, 1), 0x0807060504030201);
    EXPECT_TRUE(KVBitConverter::ToBoolean(bytes, 2));
    EXPECT_THROW(KVBitConverter::ToInt64(bytes, 2), std::out_of_range);
    // The greatest index plus the size of two would wrap around to 1, and so must not slip through
    // the check of the range.
    EXPECT_THROW(KVBitConverter::ToInt16(bytes, SIZE_MAX), std::out_of_range);
    EXPECT_EQ(KVBitConverter::ToString(Bytes{1, 0x0A, 0xFF}, 1), "0A-FF");
    EXPECT_EQ(KVBitConverter::ToString({}), "");
    EXPECT_THROW(KVBitConverter::ToString(bytes, 8, 2), std::out_of_range);
}

TEST(KVPlatformSpecific, SlicesArePaddedAndTheCipherTakesItsNonceFirst) {
    MemoryStream stream = StreamOf("0102030405");
    EXPECT_THAT(KVPlatformSpecific::GetBytes(stream, 1, 2), ElementsAre(2, 3));
    // A count of -1 stands for the length of the stream, five here. Three bytes are left from
    // offset 2, and zeros fill the rest.
    EXPECT_THAT(KVPlatformSpecific::GetBytes(stream, 2, -1), ElementsAre(3, 4, 5, 0, 0));
    EXPECT_THROW(KVPlatformSpecific::GetBytes(stream, 0, -2), std::invalid_argument);

    const Bytes nonce = KVPlatformSpecific::GetRandomBytes(16);
    const Bytes key = KVPlatformSpecific::GetRandomBytes(32);
    EXPECT_EQ(KVPlatformSpecific::Decrypt(nonce, KVPlatformSpecific::Encrypt(nonce, stream.Data(), key), key),
              stream.Data());
    EXPECT_EQ(KVPlatformSpecific::GetEnumCount<Brickvale::TerrainGenerationType>(), 5);
}

TEST(RLE, EncodesRunsAndMarkersAndDecodesThemBack) {
    // For bytes the marker is 255, and a run is written as marker, count, value once it has four
    // elements, as a shorter one would gain nothing. A single 255 is written twice. A count can
    // therefore be at most 254, since 255 after the marker would mean that literal: 300 splits
    // into 254 and 46, and 257 into 254 and three plain values.
    const std::vector<std::pair<Bytes, Bytes>> cases = {
        {{}, {}},
        {{5, 5, 5}, {5, 5, 5}},
        {{1, 2, 2, 2, 2, 3}, {1, 255, 4, 2, 3}},
        {{255}, {255, 255}},
        {{255, 255}, {255, 2, 255}},
        {Bytes(300, 7), {255, 254, 7, 255, 46, 7}},
        {Bytes(257, 7), {255, 254, 7, 7, 7, 7}},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(All(RLE<uint8_t>::Encode(plain)), encoded);
        EXPECT_EQ(All(RLE<uint8_t>::Decode(RLE<uint8_t>::Encode(plain))), plain);
    }
    // The marker of int8_t is 127, and a run with a negative count gives no elements, so only the
    // 1 remains.
    EXPECT_THAT(All(RLE<int8_t>::Decode(std::vector<int8_t>{127, -3, 9, 1})), ElementsAre(1));
}

TEST(RLE, DecodesLazilyAndFailsOnlyAtTheFault) {
    constexpr uint64_t kMarker = RLE<uint64_t>::kMarker;
    const auto huge = RLE<uint64_t>::Decode(std::vector<uint64_t>{1, kMarker, 2'000'000'000, 9});
    // Goes straight to the value of the run without expanding its two billion elements. Each begin
    // starts anew, so the next line still finds the 1.
    EXPECT_EQ(*++huge.begin(), 9u);
    EXPECT_EQ(*huge.begin(), 1u);

    // The marker lacks its count, then the value is missing, then the count is 2^31, one more than
    // an int32 can hold. The 4 in front must be readable each time.
    for (const auto& data :
         std::vector<std::vector<uint64_t>>{{4, kMarker}, {4, kMarker, 3}, {4, kMarker, 1u << 31, 9}}) {
        const auto faulty = RLE<uint64_t>::Decode(data);
        auto next = faulty.begin();
        EXPECT_EQ(*next, 4u);
        EXPECT_THROW(++next, DataError);
    }
}

} // namespace
} // namespace KVCommon
