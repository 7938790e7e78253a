/*
 * Pins how typed values become text and XML and return unchanged. The first tests run tables of
 * value, type tag and text through the converters, in part by a full save and load. The later ones
 * build dictionaries or raw documents and check lookup, entry order, merging, and the limits on
 * depth, entry count and document size. Exact texts, key order and several messages are compared,
 * so a change to the stored format fails here.
 */
#include "engine/formats/MemoryStream.h"
#include "storage/CommaLocale.h"
#include "storage/TerrainGenerationType.h"
#include "storage/TypeCache.h"
#include "storage/ValueStringConverter.h"
#include "storage/ValuesDictionary.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

using namespace Engine;
using namespace TypeUtilities;
using namespace TypeUtilities::ValueStringConverter;
using Brickvale::TerrainGenerationType;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;

namespace TemplatesDatabase {
namespace {

// Unknown to TypeCache until WhatCannotBeReadBackIsNotSaved registers it, so that test can try an
// enum both before and after registration.
enum class Season { Spring, Summer };

// The argument only selects the overload. The result is a reference, so the description needs
// static storage.
const EnumType& DescribeEnum(Season) {
    static constexpr EnumType::Member kMembers[] = {{"Spring", 0}, {"Summer", 1}};
    static constexpr EnumType kType{"Season", kMembers};
    return kType;
}

struct TextForm {
    Value value;
    std::string tag;
    std::string text;
};

std::vector<std::string> All(const KVCommon::Sequence<std::string>& keys) {
    std::vector<std::string> list;
    std::ranges::copy(keys, std::back_inserter(list));
    return list;
}

// Starts from an empty dictionary, so nothing is merged, and lets load errors pass to the caller.
ValuesDictionary Loaded(std::string_view document) {
    ValuesDictionary dictionary;
    dictionary.LoadFromBytes(AsBytes(document));
    return dictionary;
}

// Checks both directions for each row: the saved document must contain this exact element, and
// loading it must give back an equal value.
void ExpectEveryTypeKeepsItsTagAndText() {
    // Floating-point texts carry just the digits needed to read back the same value: 1234.1 + 0.1
    // falls short of 1234.2 and needs 1234.1999999999998, while 0.1f needs only 0.1. Decimals keep
    // their scale, so 123450 with scale 2 and a minus sign is -1234.50, last zero included. An
    // enum value without a name, such as -7, is written as its number.
    const std::vector<TextForm> forms = {
        {true, "bool", "True"},
        {uint8_t{200}, "byte", "200"},
        {u'\u00e9', "char", "\u00e9"},
        {int16_t{-32768}, "int16", "-32768"},
        {1234567, "int32", "1234567"},
        {INT64_MIN, "int64", "-9223372036854775808"},
        {uint16_t{65535}, "uint16", "65535"},
        {UINT32_MAX, "uint32", "4294967295"},
        {UINT64_MAX, "uint64", "18446744073709551615"},
        {0.1f, "float", "0.1"},
        {1e-5f, "float", "1E-05"},
        {1e20f, "float", "1E+20"},
        {1e-45f, "float", "1E-45"},
        {-kInfinity, "float", "-Infinity"},
        {1234.1 + 0.1, "double", "1234.1999999999998"},
        {Decimal{{123450}, 2, true}, "decimal", "-1234.50"},
        {Decimal{{5}, 3}, "decimal", "0.005"},
        {Decimal{{UINT32_MAX, UINT32_MAX, UINT32_MAX}}, "decimal", "79228162514264337593543950335"},
        {" a b ", "string", " a b "},
        {Guid(), "guid", "00000000-0000-0000-0000-000000000000"},
        {Bytes{1, 2, 3}, "bytes", "AQID"},
        {Bytes(), "bytes", ""},
        {Vector2(0.5f, 2), "vector2", "0.5,2"},
        {Vector3(1, 2.5f, -3), "vector3", "1,2.5,-3"},
        {Vector4(1, 2, 3, 4000), "vector4", "1,2,3,4000"},
        {Quaternion(), "quaternion", "0,0,0,1"},
        {ToValue(TerrainGenerationType::TG_Biome), "TerrainGenerationType", "TG_Biome"},
        {ToValue(static_cast<TerrainGenerationType>(-7)), "TerrainGenerationType", "-7"},
    };
    for (const auto& [value, tag, text] : forms) {
        ValuesDictionary dictionary;
        dictionary.SetValue("k", value);
        const std::string document(AsText(dictionary.SaveToBytes()));
        EXPECT_THAT(document, HasSubstr("<Element Name=\"k\" Type=\"" + tag + "\" Value=\"" + text + "\" />"));
        EXPECT_TRUE(Loaded(document).Item(0).value == value) << text;
    }
}

TEST(ValueTexts, AreFixedForEveryType) {
    ExpectEveryTypeKeepsItsTagAndText();
}

// Vector components are separated by commas, so a decimal comma from the locale would turn 0.5,2
// into 0,5,2.
TEST(ValueTexts, AreTheSameUnderACommaDecimalLocale) {
    const Testing::CommaLocale locale;
    ExpectEveryTypeKeepsItsTagAndText();
}

TEST(ValueTexts, AreReadGenerously) {
    // Reading accepts more than writing produces: outer spaces, a plus sign, group commas, and
    // short tags such as vec2. A char takes the first character of its text. The long decimal is
    // 5e-29, half of the last of 28 places, and rounds up to 1e-28. A comma list of enum names
    // combines into one value.
    const std::vector<TextForm> forms = {
        {true, "bool", "TRUE"},
        {u'x', "char", "xyz"},
        {12, "int32", " +12 "},
        {1234.5f, "float", " 1,234.5 "},
        {-0.05, "double", "-.5e-1"},
        {Decimal{{12345}, 1}, "decimal", "+1,234.5"},
        {Decimal{{1}, 28}, "decimal", "0.00000000000000000000000000005"},
        {Vector2(1, 2), "vec2", "1, 2"},
        {Vector3(1, 2, 3), "vec3", " 1 ,2,3"},
        {ToValue(TerrainGenerationType::TG_Continental), "TerrainGenerationType", "TG_Extended, TG_FlatLand"},
    };
    for (const auto& [value, tag, text] : forms) {
        EXPECT_TRUE(TryConvertFromString(TypeCache::RequireType(tag), text) == value) << text;
    }
    // NaN is unequal to itself, so it cannot be a row in the tables.
    EXPECT_TRUE(std::isnan(ConvertFromString<float>(ConvertToString(std::nanf("")))));
}

TEST(ValueTexts, ThatAreMalformedAreRefused) {
    // Several rows lie just past an accepted form: 256 is one above the byte range,
    // 79228162514264337593543950336 is 2^96 and one above the largest decimal, 1.5,0 has a group
    // comma after the point, and U+1F600 needs two UTF-16 units where a char holds one.
    for (const auto& [tag, text] : std::multimap<std::string, std::string>{{"bool", "yes"},
                                                                           {"byte", "256"},
                                                                           {"uint32", "-1"},
                                                                           {"int32", "1.0"},
                                                                           {"int32", "+-1"},
                                                                           {"char", ""},
                                                                           {"char", "\U0001F600"},
                                                                           {"float", "inf"},
                                                                           {"float", "1.5,0"},
                                                                           {"float", ""},
                                                                           {"vector3", "1,2"},
                                                                           {"vector2", "1,"},
                                                                           {"guid", "0"},
                                                                           {"bytes", "A"},
                                                                           {"decimal", "."},
                                                                           {"decimal", "79228162514264337593543950336"},
                                                                           {"TerrainGenerationType", "tg_biome"},
                                                                           {"TerrainGenerationType", ""}}) {
        EXPECT_THAT(
            [&] { ConvertFromString(TypeCache::RequireType(tag), text); },
            ThrowsMessage<ConversionError>("Cannot convert string \"" + text + "\" to value of type " + tag + "."));
    }
}

// With a default, GetValue returns it both for a missing key and for a value of another type, so
// the int 2 asked for as a float gives 0.5. Without a default both cases throw. Enums are less
// strict: the stored int 2 reads as TG_FlatLand.
TEST(ValuesDictionary, TypesAreStrict) {
    ValuesDictionary dictionary;
    dictionary.SetValue("number", 2);
    dictionary.SetValue("text", "words");
    EXPECT_EQ(dictionary.GetValue("text", "none"), "words");
    EXPECT_FALSE(dictionary.GetValue("text", false));
    EXPECT_EQ(dictionary.GetValue("number", 0.5f), 0.5f);
    EXPECT_EQ(dictionary.GetValue<TerrainGenerationType>("number"), TerrainGenerationType::TG_FlatLand);
    EXPECT_EQ(dictionary.GetValue("", 7), 7);

    EXPECT_THROW(dictionary.GetValue<float>("number"), DataError);
    EXPECT_THAT([&] { dictionary.GetValue<int>("gone"); },
                ThrowsMessage<DataError>("Required value \"gone\" not found in values dictionary"));
    // An empty key may be asked for, as above, but not stored.
    EXPECT_THROW(dictionary.SetValue("", 1), std::invalid_argument);
    EXPECT_THROW(dictionary.SetValue("null", ValuesDictionary::Shared()), std::invalid_argument);
    EXPECT_THROW(dictionary.Item(2), std::out_of_range);
}

// Setting Guid again adds no key, yet with four entries held it reorders them. A position must
// therefore not be kept across SetValue, even when the key already exists.
TEST(ValuesDictionary, GrowingReordersPositionsEvenWhenOnlyReplacing) {
    ValuesDictionary dictionary;
    for (const char* key : {"Version", "Guid", "PlayerPos", "PlayerRot"}) {
        dictionary.SetValue(key, 0);
    }
    EXPECT_THAT(All(dictionary.Keys()), ElementsAre("Version", "Guid", "PlayerPos", "PlayerRot"));
    dictionary.SetValue("Guid", 1);
    EXPECT_THAT(All(dictionary.Keys()), ElementsAre("PlayerPos", "PlayerRot", "Guid", "Version"));
    // The hash works on UTF-16 units: U+1F600 is the pair D83D DE00, which gives 55357 + 2 * 56832
    // = 169021.
    EXPECT_EQ(ValuesDictionary::Hash("\U0001F600"), 0xD83D + 2 * 0xDE00);
}

TEST(ValuesDictionary, KeysThatShareAHashKeepTheirPlacesInALargeTable) {
    // Every key but the few with an accent shares one slot hash, which a document may choose.
    ValuesDictionary dictionary;
    std::vector<std::string> keys;
    // 75 first characters times 10 digits give 750 keys, and the 5 characters whose code is a
    // multiple of 16 add an accented key each, hence the 755 below.
    for (char first = '0'; first <= 'z'; ++first) {
        for (char last = '0'; last <= '9'; ++last) {
            keys.push_back(fmt::format("a{}b{}a", first, last));
        }
        if (first % 16 == 0) {
            keys.push_back(fmt::format("\u00e9{}", first));
        }
    }
    for (const std::string& key : keys) {
        dictionary.SetValue(key, 1);
    }
    dictionary.SetValue(keys[7], 2);
    for (const std::string& key : keys) {
        EXPECT_EQ(dictionary.GetValue<int>(key), key == keys[7] ? 2 : 1);
    }
    // Has the shape of the colliding keys but was not stored: lookup must compare whole keys, not
    // just hashes.
    EXPECT_FALSE(dictionary.ContainsKey("aXbYa"));
    EXPECT_EQ(ValuesDictionary::Hash("a0b1a"), ValuesDictionary::Hash("azb9a"));

    // The order of the entries, and that in which files hold them, which must not change.
    std::string order;
    for (const std::string& key : All(dictionary.Keys())) {
        order += key + ' ';
    }
    const Bytes saved = dictionary.SaveToBytes();
    // The pinned number covers the key order followed by the saved bytes, so a change in either
    // one shows.
    order.append(reinterpret_cast<const char*>(saved.data()), saved.size());
    EXPECT_EQ(dictionary.Count(), 755);
    EXPECT_EQ(std::hash<std::string>{}(order), size_t{2923810898532123822U});
}

TEST(ValuesDictionary, NestedLevelsAreSharedButOverridesAreMerged) {
    const auto nested = std::make_shared<ValuesDictionary>();
    ValuesDictionary dictionary;
    dictionary.SetValue("nested", nested);
    dictionary.SetValue("leaf", 1);
    // Set after nested was stored, yet listed below, because the dictionary holds the pointer and
    // not a copy.
    nested->SetValue("kept", 1);

    ValuesDictionary overrides;
    overrides.AddDictionary("nested").SetValue("added", 2);
    overrides.AddDictionary("leaf").SetValue("inner", 3);
    // Where both sides hold a dictionary, entries merge into the existing one, so nested itself
    // gains added. The int under leaf gives way to a copy of the override's dictionary, which is
    // why late, set afterwards, is absent from the keys.
    dictionary.ApplyOverrides(overrides);
    overrides.FindDictionary("leaf")->SetValue("late", 4);

    EXPECT_THAT(All(dictionary.AllKeys()), ElementsAre("nested", "kept", "added", "leaf", "inner"));
    EXPECT_EQ(nested->GetValue<int>("added"), 2);
}

TEST(ValuesDictionary, LoadingMergesAndKeepsWhatCameBeforeAFault) {
    // Element names are free, and Name carries the key. An element with neither Type nor Value is
    // a nested dictionary, here an empty one.
    ValuesDictionary dictionary = Loaded(R"(<Any><Element Name="empty"/><X Name="a" Type="int32" Value="1"/></Any>)");
    EXPECT_THAT(
        [&] {
            dictionary.LoadFromBytes(
                AsBytes(R"(<R><E Name="a" Type="int32" Value="2"/><Element Name="b" Type="bool"/></R>)"));
        },
        ThrowsMessage<DataError>("Required XML attribute \"Value\" not found in node \"Element\"."));
    // Entries take effect as they are read, so a is already 2 when b fails.
    EXPECT_EQ(dictionary.GetValue<int>("a"), 2);
    EXPECT_EQ(dictionary.FindDictionary("empty")->Count(), 0);

    // Each of these 5000 elements is an empty nested dictionary, and so many in one document are
    // refused.
    std::string flood;
    for (int index = 0; index < 5000; ++index) {
        flood += "<E Name='" + std::to_string(index) + "'/>";
    }
    for (const std::string& child : std::vector<std::string>{
             "<E/>", "<E Name=''/>", "<E Name='a' Value='1'/>", "<E Name='a' Type='Int32' Value='1'/>",
             "<E Name='a' Type='dictionary' Value=''/>", "<E Name='a' Type='int32' Value='x'/>", flood}) {
        EXPECT_THROW(Loaded("<R>" + child + "</R>"), DataError) << child.substr(0, 50);
    }
}

TEST(ValuesDictionary, WhatCannotBeReadBackIsNotSaved) {
    ValuesDictionary dictionary;
    // Season is not registered yet, D800 is half of a surrogate pair without a UTF-8 form, and XML
    // cannot carry a NUL. The stream must stay empty, so that a refused save leaves no partial
    // document.
    for (const Value& value : {ToValue(Season::Summer), ToValue(char16_t{0xD800}), ToValue(std::string(1, '\0'))}) {
        dictionary.SetValue("k", value);
        MemoryStream stream;
        EXPECT_THROW(dictionary.SaveToStream(stream), DataError);
        EXPECT_EQ(stream.Length(), 0u);
    }

    // Must follow the loop above, which needs Season unregistered.
    TypeCache::AddEnum(DescribeEnum(Season{}));
    dictionary.SetValue("k", Season::Summer);
    EXPECT_EQ(Loaded(AsText(dictionary.SaveToBytes())).GetValue<Season>("k"), Season::Summer);

    ValuesDictionary* innermost = &dictionary;
    // 255 calls below the root make 256 levels, the deepest that can be saved. The call after the
    // loop adds one more.
    for (int depth = 1; depth < 256; ++depth) {
        innermost = &innermost->AddDictionary("k");
    }
    EXPECT_NO_THROW(Loaded(AsText(dictionary.SaveToBytes())));
    innermost->AddDictionary("k");
    EXPECT_THROW(dictionary.SaveToBytes(), DataError);
}

/// Nested levels of `perLevel` entries each, one of which holds the next level, `entries` entries in all. Their keys
/// share one hash, which is the slowest case.
std::string Levels(size_t entries, size_t perLevel) {
    std::string document = "<Root>";
    size_t levels = 0;
    for (size_t entry = 0; entry < entries; ++entry) {
        const std::string key = fmt::format("x{:06}-{:06}x", entry, entry);
        // The last entry of a level opens the next, and all later entries go inside it. With 100
        // entries at 40 a level, entries 39 and 79 open levels, so two closing tags follow. The
        // final entry stays a plain value, so the innermost level is not left empty.
        if ((entry + 1) % perLevel == 0 && entry + 1 < entries) {
            document += "<Elements Name='" + key + "'>";
            ++levels;
        } else {
            document += "<Element Name='" + key + "' Type='int32' Value='1'/>";
        }
    }
    for (size_t level = 0; level < levels; ++level) {
        document += "</Elements>";
    }
    return document + "</Root>";
}

TEST(ValuesDictionary, ReadsNoMoreEntriesOverAllItsLevelsThanItWrites) {
    constexpr size_t kMax = ValuesDictionary::kMaxEntries;
    struct Case {
        size_t entries;
        size_t perLevel;
        bool accepted;
    };
    // The limit is tried flat and at 40 a level, since the count must run on across levels and not
    // restart in each.
    for (const Case& test : {Case{kMax, kMax, true}, Case{kMax, 40, true}, Case{kMax + 1, kMax + 1, false},
                             Case{kMax + 1, 40, false}, Case{100 * kMax, kMax, false}}) {
        SCOPED_TRACE(fmt::format("{} entries, {} a level", test.entries, test.perLevel));
        ValuesDictionary dictionary;
        if (!test.accepted) {
            EXPECT_THAT([&] { dictionary.LoadFromBytes(AsBytes(Levels(test.entries, test.perLevel))); },
                        ThrowsMessage<DataError>(HasSubstr(fmt::format("more than {} entries", kMax))));
            continue;
        }
        dictionary.LoadFromBytes(AsBytes(Levels(test.entries, test.perLevel)));
        EXPECT_EQ(dictionary.TotalCount(), test.entries);
        EXPECT_EQ(Loaded(AsText(dictionary.SaveToBytes())).TotalCount(), test.entries);

        dictionary.SetValue("one more", 1);
        EXPECT_THROW(dictionary.SaveToBytes(), DataError) << "what the reader refuses is not written";
        EXPECT_THROW(Loaded(Levels(test.entries, test.perLevel)).LoadFromBytes(AsBytes("<R><E Name='b'/></R>")),
                     DataError)
            << "merging counts what is held";
    }

    // The second argument lowers the entry limit for one load: kMax - 9 entries are one too many
    // and kMax - 10 just fit. The ten added afterwards bring the total to exactly kMax.
    EXPECT_THROW(ValuesDictionary().LoadFromBytes(AsBytes(Levels(kMax - 9, 100)), kMax - 10), DataError);
    ValuesDictionary roomy;
    roomy.LoadFromBytes(AsBytes(Levels(kMax - 10, 100)), kMax - 10);
    for (int key = 0; key < 10; ++key) {
        roomy.SetValue(fmt::format("own{}", key), key);
    }
    EXPECT_EQ(Loaded(AsText(roomy.SaveToBytes())).TotalCount(), kMax) << "the room left is enough to save";
}

/// A stream of `length` bytes that counts every attempt to read it.
class CountingStream final : public Stream {
public:
    explicit CountingStream(size_t length) : mLength(length) {}

    int reads = 0;

    size_t Read(std::span<uint8_t>) override {
        ++reads;
        return 0;
    }
    void Write(ByteSpan) override {}
    size_t Position() const override { return 0; }
    void SetPosition(size_t) override {}
    size_t Length() const override { return mLength; }
    bool CanWrite() const override { return false; }

private:
    size_t mLength;
};

TEST(ValuesDictionary, ReadsNoLongerDocumentThanItWritesAndRefusesOneUnread) {
    constexpr size_t kMax = ValuesDictionary::kMaxDocumentSize;
    CountingStream overlong(kMax + 1);
    EXPECT_THAT([&] { ValuesDictionary().LoadFromStream(overlong); },
                ThrowsMessage<DataError>(HasSubstr(fmt::format("more than {}", kMax))));
    // The claimed length alone must lead to the refusal.
    EXPECT_EQ(overlong.reads, 0);

    ValuesDictionary dictionary;
    dictionary.SetValue("Long", std::string());
    // With an empty text only the surrounding XML is left. Each letter a then adds one byte, so
    // kMax - framing letters fill the document to exactly kMax.
    const size_t framing = dictionary.SaveToBytes().size();
    dictionary.SetValue("Long", std::string(kMax - framing, 'a'));
    const Bytes longest = dictionary.SaveToBytes();
    ASSERT_EQ(longest.size(), kMax);
    EXPECT_EQ(Loaded(AsText(longest)).GetValue<std::string>("Long").size(), kMax - framing);

    dictionary.SetValue("Long", std::string(kMax - framing + 1, 'a'));
    EXPECT_THROW(dictionary.SaveToBytes(), DataError);
    std::string tooLong(AsText(longest));
    // The last quote closes the Value attribute, so the XML stays well formed and grows one byte
    // past the limit.
    tooLong.insert(tooLong.rfind('"'), "a");
    EXPECT_THAT([&] { Loaded(tooLong); }, ThrowsMessage<DataError>(HasSubstr(fmt::format("more than {}", kMax))));
}

} // namespace
} // namespace TemplatesDatabase
