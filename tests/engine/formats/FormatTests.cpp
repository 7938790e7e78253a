/*
 * Checks the encoders and decoders for compression, archives, XML, pictures, ciphers, Base64 and
 * identifiers. Most of the groups pair a round trip or a known result with input that must be
 * refused, often placed exactly at a limit and one step beyond it. The truncation helper is shared
 * by the formats whose data can be cut at any byte.
 */
#include "engine/formats/Crypto.h"
#include "engine/formats/Deflate.h"
#include "engine/formats/Encoding.h"
#include "engine/formats/Guid.h"
#include "engine/formats/Image.h"
#include "engine/formats/Xml.h"
#include "engine/formats/Zip.h"

#include <gmock/gmock.h>

namespace Engine {
namespace {

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};

// Tries the prefixes from 0 up to and including the longest length. Callers therefore pass a
// length at which the data is still incomplete, such as the size less one.
void ExpectEveryTruncationRefused(ByteSpan whole, size_t longest, const std::function<void(ByteSpan)>& decode) {
    for (size_t length = 0; length <= longest; ++length) {
        EXPECT_THROW(decode(whole.first(length)), DataError) << length << " of " << whole.size() << " bytes";
    }
}

// Puts all opening tags before the closing ones, so a depth of 2 gives <a><a></a></a>.
std::string Nested(int depth) {
    std::string text;
    for (const char* tag : {"<a>", "</a>"}) {
        for (int level = 0; level < depth; ++level) {
            text += tag;
        }
    }
    return text;
}

/// Red below, blue above.
Image Flag() {
    Image image(16, 32, kRed);
    // The pasted square reaches past the left, right and upper edges and has to be clipped. It
    // covers rows 16 to 31, the upper half, because row 0 is the bottom.
    image.Paste(Image(40, 40, kBlue), -3, 16);
    return image;
}

TEST(Deflate, IsRawAndStopsAtTheCap) {
    // The cap equals the length of the result, which is still allowed.
    EXPECT_EQ(AsText(Inflate(FromHex("cb48cdc9c90700"), 5)), "hello");
    EXPECT_EQ(Inflate(Deflate({}), 0), Bytes());

    const Bytes zeros(3'000'000);
    const Bytes bomb = Deflate(zeros);
    EXPECT_EQ(Inflate(bomb, zeros.size()), zeros);
    EXPECT_THROW(Inflate(bomb, zeros.size() - 1), DataError);
}

TEST(Deflate, RefusesDamagedDataEvenWithoutACap) {
    const Bytes compressed = Deflate(AsBytes("one brick, two bricks, three bricks, a wall"));
    // With no useful cap, the output can't be reserved in advance from it, and a missing end must
    // still be noticed.
    ExpectEveryTruncationRefused(compressed, compressed.size() - 1, [](ByteSpan cut) { Inflate(cut, SIZE_MAX); });
    // The low three bits of 0x07 mark a final block of type 3, which Deflate reserves.
    EXPECT_THROW(Inflate(Bytes{0x07, 0, 0}, 100), DataError);
}

TEST(Zip, KeepsOrderContentAndTimesAndIsDeterministic) {
    const std::vector<ZipEntry> entries = {
        {"z\u00e9.rle", Bytes(100'000, 7), 1'706'723'102}, {"empty", {}}, {"a.info", ToBytes("text")}};
    const Bytes archive = WriteZip(entries);
    EXPECT_EQ(archive, WriteZip(entries));
    EXPECT_LT(archive.size(), 1000u);

    const std::vector<ZipEntry> read = ReadZip(archive);
    ASSERT_EQ(read.size(), entries.size());
    for (size_t index = 0; index < entries.size(); ++index) {
        EXPECT_EQ(read[index].name, entries[index].name);
        EXPECT_EQ(read[index].data, entries[index].data);
    }
    EXPECT_EQ(read[0].modified, entries[0].modified);
    // The result points into the vector that was searched, so it is valid just as long as that
    // vector is left unchanged.
    EXPECT_EQ(FindZipEntry(read, "a.info"), &read[2]);
    EXPECT_TRUE(ReadZip(WriteZip({})).empty());
}

TEST(Zip, RefusesOversizedAndDamagedArchives) {
    Bytes archive = WriteZip(std::vector<ZipEntry>{{"a", Bytes(600, 1)}, {"b", Bytes(600, 2)}});
    // The cap covers the sum of the entries, 600 + 600 = 1200, not each one alone.
    EXPECT_NO_THROW(ReadZip(archive, 1200));
    EXPECT_THROW(ReadZip(archive, 1199), DataError);
    ExpectEveryTruncationRefused(archive, archive.size() - 1, [](ByteSpan cut) { ReadZip(cut); });

    // This signature starts an entry of the zip's central directory, and its CRC-32 lies 16 bytes
    // in. Flipping one bit there leaves the data intact but makes the checksum disagree.
    const size_t firstChecksum = AsText(archive).find("PK\x01\x02") + 16;
    archive[firstChecksum] ^= 1;
    EXPECT_THROW(ReadZip(archive), DataError);
}

TEST(Zip, ABombIsRefusedByItsRatioWhetherItIsKeptOrOnlyMeasured) {
    const Bytes bomb = WriteZip(std::vector<ZipEntry>{{"a", Bytes(1'000'000, 0)}, {"b", ToBytes("b")}});
    const ZipLimits limits{.maxTotalSize = 2'000'000, .maxRatio = 50, .freeSize = 10'000};
    // Makes sure the archive really exceeds the ratio of 50. Its total of 1,000,001 bytes is
    // within maxTotalSize, so the ratio is what refuses it.
    ASSERT_LT(bomb.size() * 50, 1'000'000u);
    EXPECT_THROW(ReadZip(bomb, limits), DataError);
    EXPECT_THROW(MeasureZip(bomb, limits), DataError);

    EXPECT_EQ(ReadZip(bomb, ZipLimits{.maxRatio = 1000}).at(0).data.size(), 1'000'000u);
    // The total cap is met exactly: 1,000,000 zeros and the single byte of "b".
    const std::vector<ZipEntrySize> sizes = MeasureZip(bomb, ZipLimits{.maxTotalSize = 1'000'001});
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[1].name, "b");
    EXPECT_EQ(sizes[0].size + sizes[1].size, 1'000'001u);
    // 9,000 bytes lie below the freeSize of 10,000, so the ratio doesn't count here.
    const Bytes small = WriteZip(std::vector<ZipEntry>{{"a", Bytes(9'000, 0)}});
    EXPECT_NO_THROW(ReadZip(small, limits)) << "within what any archive may yield";
}

TEST(Xml, WritesIndentedAndReadsBackEveryCharacter) {
    // XML readers turn a raw tab or line break in an attribute into a space, so these must be
    // written as character references. The single quote can stay, since the value stands in double
    // quotes.
    const std::string awkward = "<&>\"'\t\r\n \u00e9";
    XmlElement root{.name = "Root"};
    // AddChild returns the new child and SetAttribute the element it was called on, so Inner ends
    // up in Outer. Setting A again replaces the old value, as an element can't hold the same
    // attribute twice.
    root.AddChild("Outer").SetAttribute("A", "old").SetAttribute("A", awkward).AddChild("Inner").text = "1 < 2";
    root.AddChild("Empty");

    const Bytes document = WriteXml(root);
    EXPECT_EQ(AsText(document), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                "<Root>\n"
                                "  <Outer A=\"&lt;&amp;&gt;&quot;'&#x9;&#xD;&#xA; \u00e9\">\n"
                                "    <Inner>1 &lt; 2</Inner>\n"
                                "  </Outer>\n"
                                "  <Empty />\n"
                                "</Root>");
    EXPECT_EQ(*ReadXml(document).FindChild("Outer")->FindAttribute("A"), awkward);
    // Equal bytes also show that the indentation isn't read back as text, which would pile up with
    // each round.
    EXPECT_EQ(WriteXml(ReadXml(document)), document);
}

TEST(Xml, RefusesMalformedAndHostileDocuments) {
    EXPECT_NO_THROW(ReadXml(AsBytes(Nested(kMaxXmlDepth) + "\n<!-- end -->\n")));
    // One level beyond the limit checks the boundary. The 200,000 levels would exhaust the stack
    // of a parser that recursed without a limit, and the last document asks for a local file
    // through an external entity.
    for (const std::string& document : std::vector<std::string>{
             "", "text", "<a>", "<a></b>", "<a/><b/>", "<a/>text", "<a b='1' b='2'/>", Nested(kMaxXmlDepth + 1),
             Nested(200'000), "<!DOCTYPE a [<!ENTITY e SYSTEM 'file:///etc/passwd'>]><a>&e;</a>"}) {
        EXPECT_THROW(ReadXml(AsBytes(document)), DataError) << document.substr(0, 60);
    }
}

TEST(Image, FilesStartWithTheTopRowAndPicturesWithTheBottom) {
    const Image redAboveBlue = DecodeImage(
        FromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAACCAIAAAAW4yFwAAAADUlEQVR4nGP4zwAC/wEIAAH/2ZC7NQAAAABJRU5ErkJggg=="));
    ASSERT_EQ(redAboveBlue.Height(), 2);
    // Row 0 of an Image is the bottom one, while the file begins with the top row, so decoding has
    // to turn the rows over.
    EXPECT_EQ(redAboveBlue.At(0, 0), kBlue);
    EXPECT_EQ(redAboveBlue.At(0, 1), kRed);

    Image flag = Flag();
    const Image lossy = DecodeImage(EncodeJpeg(flag, 95));
    // JPEG blurs sharp edges, so the samples lie well away from the colour change at row 16 and
    // may be off by 6. It stores no alpha, which therefore reads as 255.
    EXPECT_NEAR(lossy.At(8, 2).r, 255, 6);
    EXPECT_NEAR(lossy.At(8, 29).b, 255, 6);
    EXPECT_EQ(lossy.At(8, 29).a, 255);

    // A low alpha would lose colour precision if the picture were multiplied by it on the way, so
    // exact equality rules that out.
    flag.At(1, 1) = {10, 20, 30, 40};
    EXPECT_EQ(DecodeImage(EncodePng(flag)), flag);
}

TEST(Image, RefusesTruncatedAndOversizedPictures) {
    // A PNG is complete without its end chunk.
    constexpr size_t kTrailer = 13;
    for (const Bytes& encoded : {EncodePng(Flag()), EncodeJpeg(Flag(), 80)}) {
        // The end chunk of a PNG takes 12 bytes, so cutting 13 also takes the last byte of the
        // chunk before it. The JPEG is tested with the same margin.
        ExpectEveryTruncationRefused(encoded, encoded.size() - kTrailer, [](ByteSpan cut) { DecodeImage(cut); });
        EXPECT_THROW(DecodeImage(encoded, 31), DataError);
    }
}

TEST(Image, ResizingIgnoresTheColourOfTransparentPixels) {
    // Column 15 is red and column 16 lies outside the picture, so it is transparent. The alpha
    // averages to 127.5, rounded to 128, while red stays at 255 because the empty pixel has no
    // weight.
    const Image half = Flag().Cropped(15, 0, 2, 1).Resized(1, 1);
    EXPECT_EQ(half.At(0, 0), (Color32{255, 0, 0, 128}));

    Image flipped = Flag().Resized(3, 2);
    flipped.FlipVertically();
    EXPECT_EQ(flipped.At(2, 0), kBlue);
    EXPECT_EQ(flipped.At(2, 1), kRed);
}

TEST(Crypto, MatchesThePublishedVectors) {
    EXPECT_EQ(ToHex(Md5(AsBytes("abc"))), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(ToHex(Sha1(AsBytes("abc"))), "a9993e364706816aba3e25717850c26c9cd0d89d");

    const Bytes key = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
    const Bytes vector = FromHex("000102030405060708090a0b0c0d0e0f");
    const Bytes plain = FromHex("6bc1bee22e409f96e93d7e117393172a");
    const Bytes cipher = EncryptAesCbc(plain, key, vector);
    // The plain text fills one block of 16 bytes, and padding adds a second. Just the first block
    // is compared with the known result.
    EXPECT_THAT(ToHex(cipher), testing::StartsWith("7649abac8119b246cee98e9b12e9197d"));
    EXPECT_EQ(DecryptAesCbc(cipher, key, vector), plain);
    EXPECT_EQ(DecryptAesCbc(EncryptAesCbc({}, key, vector), key, vector), Bytes());

    // The whole cipher is 32 bytes. A cut at 16 is a full block but ends in 0x2a, 42, which can't
    // be a padding length, so it is refused as well.
    ExpectEveryTruncationRefused(cipher, 31, [&](ByteSpan cut) { DecryptAesCbc(cut, key, vector); });
    EXPECT_THROW(EncryptAesCbc(plain, Bytes(15), vector), CryptoError);
    EXPECT_THROW(EncryptAesCbc(plain, key, Bytes(15)), CryptoError);
}

TEST(Base64, PadsSkipsWhiteSpaceAndRefusesTheRest) {
    // The last pair needs both + and /, the characters in which the standard alphabet differs from
    // the one for URLs.
    for (const auto& [plain, text] : std::map<std::string, std::string>{
             {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foobar", "Zm9vYmFy"}, {"\xFB\xFF\xFE", "+//+"}}) {
        EXPECT_EQ(ToBase64(AsBytes(plain)), text);
        EXPECT_EQ(AsText(FromBase64(" " + text + "\r\n")), plain);
    }
    // Refused are missing or excess padding, data after padding and characters outside the
    // alphabet.
    for (const char* text : {"Zg", "Zg=", "Z===", "Zg==Zg==", "Zm9*", "===="}) {
        EXPECT_THROW(FromBase64(text), DataError) << text;
    }
}

TEST(Guid, HasTheStandardLayoutAndTexts) {
    const std::string text = "00112233-4455-6677-8899-aabbccddeeff";
    const Guid guid = Guid::Parse(text).value();
    // The first three groups are stored with their bytes reversed, 00112233 as 33 22 11 00, and
    // the last eight bytes in written order.
    EXPECT_EQ(ToHex(guid.bytes), "33221100554477668899aabbccddeeff");
    EXPECT_EQ(guid.ToString(), text);
    for (const std::string& form :
         {"{" + text + "}", "(" + text + ")", std::string("00112233445566778899AABBCCDDEEFF")}) {
        EXPECT_EQ(Guid::Parse(form), guid) << form;
    }
    for (const std::string& form : {"{" + text + ")", text + "0", "-" + text.substr(1), "g" + text.substr(1)}) {
        EXPECT_EQ(Guid::Parse(form), std::nullopt) << form;
    }
    EXPECT_NE(Guid::Random(), Guid::Random());
    // The 4 is the version digit of a random identifier, and 8, 9, a or b carries the variant
    // bits.
    EXPECT_THAT(Guid::Random().ToString(), testing::MatchesRegex(".{8}-.{4}-4...-[89ab]...-.{12}"));
}

} // namespace
} // namespace Engine
