/*
 * Checks how the information of a world is saved and read, in the current format of
 * BrickvaleNGProject and in the older one of Project, and how Convert turns the old into the new.
 * Reading reports damage through IsValid and the log, so the tests read with ReadFrom or ReadWith
 * and look at both afterwards. InfoFile is the reference for the exact text, and Packed builds the
 * player records that are embedded in it. The FirstEdition tests start from a header saved by the
 * fixture and damage its text with Edit.
 */
#include "engine/formats/Encoding.h"
#include "storage/ApplicationStorage.h"
#include "storage/BrickvaleNGProject.h"
#include "storage/CommaLocale.h"
#include "storage/Project.h"
#include "storage/StreamHelpers.h"
#include "support/EngineTest.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

using namespace Engine;
using namespace KVCommon;
using TemplatesDatabase::ValuesDictionary;
using testing::ElementsAre;
using testing::HasSubstr;

namespace Brickvale {
namespace {

using PlayerData = BrickvaleNGProject::PlayerData;

// The file begins with a UTF-8 byte order mark, which belongs to the exact bytes that are
// compared.
const std::string kProlog = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
const std::string kWorldId = "00112233-4455-6677-8899-aabbccddeeff";
const std::string kPlayerId = "000000ff-0000-0000-0000-000000000001";

// What saving the player of ExpectTheInfoFileIsWrittenAndReadExactly has to give, with
// MaterialBelt made from its materials 1 and 47. The order of the elements matters, because the
// text is compared as a whole.
const std::string kPlayerRecord = kProlog + R"(<Root>
  <Element Name="MaterialBelt" Type="bytes" Value="CAAAAAEAAAAvAAAA" />
  <Element Name="Guid" Type="guid" Value="000000ff-0000-0000-0000-000000000001" />
  <Element Name="Version" Type="int32" Value="0" />
  <Element Name="PlayerPos" Type="vector3" Value="-0.25,64,1000.5" />
  <Element Name="PlayerRot" Type="quaternion" Value="0,0,0.6,0.8" />
</Root>)";

// Does nothing itself; it is the component on which a loading routine can run.
class Runner final : public Component {};

class Generator final : public ProjectContributor {
public:
    void Save(ValuesDictionary& project) const override {
        project.AddDictionary("BiomeGeneratorParameter").SetValue("Height", 1.5f);
    }
};

/// Takes all the room that a file leaves for saving, with the keys of `Save` itself.
class LargestGenerator final : public ProjectContributor {
public:
    void Save(ValuesDictionary& project) const override {
        // The first entry of kGeneratorParameters pairs the name of a dictionary with the number
        // of keys allowed in it. All the keys made here differ, so each takes up an entry of its
        // own.
        ValuesDictionary& parameters = project.AddDictionary(BrickvaleNGProject::kGeneratorParameters[0].first);
        for (size_t key = 0; key < BrickvaleNGProject::kGeneratorParameters[0].second; ++key) {
            parameters.SetValue(fmt::format("p{}", key), 1);
        }
    }
};

// Lays out the count and then each record with its length in front. The count is a separate
// argument, so that it need not agree with the records.
Bytes Packed(int32_t count, const std::vector<std::string>& records) {
    MemoryStream stream;
    StreamHelpers::WriteInt32(stream, count);
    for (const std::string& record : records) {
        StreamHelpers::WriteString(stream, record);
    }
    return stream.TakeData();
}

// TerrainGen, Version and the viewpoint's rotation are not set by the test that compares this
// text, so their values here are those of a new project. The player record is a whole document of
// its own, stored as Base64 within this one.
std::string InfoFile() {
    return kProlog + R"(<Root>
  <Element Name="WorldTime" Type="double" Value="1234.5" />
  <Element Name="AnonCreatorUUID" Type="string" Value="A &amp; B" />
  <Element Name="PlayerPos" Type="vector3" Value="0.5,70.25,-3" />
  <Element Name="PlayerRot" Type="quaternion" Value="0,0,0,1" />
  <Element Name="CreatorAccountID" Type="int32" Value="12000" />
  <Element Name="TerrainGen" Type="int32" Value="4" />
  <Elements Name="BiomeGeneratorParameter">
    <Element Name="Height" Type="float" Value="1.5" />
  </Elements>
  <Element Name="PerPlayerDataBinary" Type="bytes" Value=")" +
           ToBase64(Packed(1, {kPlayerRecord})) + R"(" />
  <Element Name="Guid" Type="guid" Value="00112233-4455-6677-8899-aabbccddeeff" />
  <Element Name="Version" Type="int32" Value="3" />
  <Element Name="GameMode" Type="int32" Value="10" />
  <Element Name="Seed" Type="int32" Value="-42" />
</Root>)";
}

BrickvaleNGProject ReadFrom(ByteSpan document) {
    MemoryStream stream(document);
    BrickvaleNGProject project;
    project.Read(stream);
    return project;
}

// Builds a file with this one key, so that all the others are missing and take their defaults.
BrickvaleNGProject ReadWith(std::string_view key, TypeUtilities::Value value) {
    ValuesDictionary dictionary;
    dictionary.SetValue(key, std::move(value));
    return ReadFrom(dictionary.SaveToBytes());
}

void ExpectTheInfoFileIsWrittenAndReadExactly() {
    BrickvaleNGProject project;
    project.worldTime = 1234.5;
    project.creatorUUID = "A & B";
    project.playerPos = {0.5f, 70.25f, -3};
    project.creatorAccountID = 12000;
    project.currentGUID = *Guid::Parse(kWorldId);
    project.gameMode = BrickvaleNGProject::GameMode::GAMEMODE_FRIENDLY;
    project.terrainSeed = -42;
    // The record is filed under the text of the player's Guid, while the Guid itself is a field
    // and has to be set separately.
    PlayerData& player = project.playerData[kPlayerId];
    player.guid = *Guid::Parse(kPlayerId);
    player.position = {-0.25f, 64, 1000.5f};
    player.orientation = {0, 0, 0.6f, 0.8f};
    player.materials = {1, 47};

    const Generator generator;
    MemoryStream written;
    project.Save(written, &generator);
    EXPECT_EQ(AsText(written.Data()), InfoFile());

    BrickvaleNGProject read = ReadFrom(AsBytes(InfoFile()));
    EXPECT_TRUE(read.IsValid());
    // Drops the dictionary that was kept from reading, so that the second file can only come from
    // the fields. A field that is not read back would otherwise be hidden by its old entry.
    read.vd = {};
    MemoryStream rewritten;
    read.Save(rewritten, &generator);
    EXPECT_EQ(AsText(rewritten.Data()), InfoFile());
}

using ProjectInformation = Testing::EngineTest;

TEST_F(ProjectInformation, HasItsExactBytes) {
    ExpectTheInfoFileIsWrittenAndReadExactly();
}

TEST_F(ProjectInformation, HasTheSameBytesUnderACommaDecimalLocale) {
    // Stays in force for the whole comparison, so that both the writing and the reading of numbers
    // such as 1234.5 meet the decimal comma.
    const Testing::CommaLocale locale;
    ExpectTheInfoFileIsWrittenAndReadExactly();
}

TEST_F(ProjectInformation, MissingKeysTakeDefaultsAndUnknownOnesAreWrittenBack) {
    BrickvaleNGProject project = ReadWith("FromTheFuture", 7);
    EXPECT_TRUE(project.IsValid());
    // A file without the key gives 1, unlike the 4 that a new project saves.
    EXPECT_EQ(project.terrainGeneratorIndex, 1);
    EXPECT_EQ(project.creatorAccountID, -1);
    // A value of the wrong type counts as missing, and each reading without a usable Guid makes a
    // new one, so the two differ.
    EXPECT_NE(project.currentGUID, ReadWith("Guid", "of another type").currentGUID);

    MemoryStream saved;
    // The generator is optional in Save.
    project.Save(saved);
    EXPECT_EQ(ReadFrom(saved.Data()).vd.GetValue<int>("FromTheFuture"), 7);
}

TEST_F(ProjectInformation, TheViewpointLosesItsRoll) {
    const BrickvaleNGProject project = ReadWith("PlayerRot", Quaternion::FromEuler(20, 130, 45));
    // The angle about the third axis, 45, is gone, while the other two are kept.
    EXPECT_LT(Angle(project.playerRot, Quaternion::FromEuler(20, 130, 0)), 0.1f);
}

TEST_F(ProjectInformation, ADamagedFileIsLoggedAndKeepsTheRecordsBeforeTheDamage) {
    EXPECT_FALSE(ReadFrom(AsBytes("<Root>")).IsValid());

    Bytes packed = Packed(2, {kPlayerRecord, kPlayerRecord});
    // Takes the last byte from the second record, whose length then reaches beyond the data. The
    // first one is whole and has been filed by then.
    packed.pop_back();
    const BrickvaleNGProject project = ReadWith("PerPlayerDataBinary", packed);
    EXPECT_FALSE(project.IsValid());
    EXPECT_TRUE(project.playerData.Contains(kPlayerId));
    EXPECT_EQ(log.Problems().size(), 2u);
}

TEST_F(ProjectInformation, ADamagedPlayerRecordIsInvalidAndFiledOnlyIfItsOwnerIsKnown) {
    ValuesDictionary badBelt;
    badBelt.SetValue("Guid", *Guid::Parse(kPlayerId));
    // The belt announces eight bytes and then ends, so the record is good XML with a readable Guid
    // but a damaged list.
    badBelt.SetValue("MaterialBelt", FromHex("08000000"));
    const std::string record(AsText(badBelt.SaveToBytes()));

    // The first record has no Guid to file it under and is only counted. The second is kept as an
    // invalid player, which shows that this player has a record that could not be read.
    const BrickvaleNGProject project = ReadWith("PerPlayerDataBinary", Packed(2, {"not XML", record}));
    EXPECT_TRUE(project.IsValid());
    ASSERT_EQ(project.playerData.Count(), 1u);
    EXPECT_FALSE(project.playerData.Find(kPlayerId)->IsValid());
    EXPECT_THAT(log.Problems(), ElementsAre(HasSubstr("Could not read 2 player record(s)")));
}

TEST_F(ProjectInformation, AFloodOfDamagedPlayerRecordsIsLoggedOnce) {
    constexpr int kRecords = 100000;
    const BrickvaleNGProject project =
        ReadWith("PerPlayerDataBinary", Packed(kRecords, std::vector<std::string>(kRecords)));
    EXPECT_TRUE(project.IsValid());
    EXPECT_THAT(log.Problems(), ElementsAre(HasSubstr("Could not read 100000 player record(s)")));
}

/// A file of `count` keys that we do not know, besides the ones that `Save` writes.
std::string UnknownKeys(size_t count, std::string_view extra = {}) {
    std::string document = kProlog + "<Root>";
    for (size_t key = 0; key < count; ++key) {
        document += fmt::format("<Element Name=\"Unknown{}\" Type=\"int32\" Value=\"1\" />", key);
    }
    return document + std::string(extra) + "</Root>";
}

TEST_F(ProjectInformation, WhatIsReadCanBeSavedAgainAndWhatCannotIsRefused) {
    // Leaves room for each key that Save can write, for the one entry of the generator's
    // dictionary and for the parameters within it. One unknown key more would make a project that
    // can be read but not saved.
    constexpr size_t kMostUnknown = ValuesDictionary::kMaxEntries - BrickvaleNGProject::kKeysOfSave.size() - 1 -
                                    BrickvaleNGProject::kGeneratorParameters[0].second;
    struct Case {
        const char* name;
        std::string document;
        bool accepted;
    };
    // The two characters differ in UTF-16, where the emoji needs two units and the accented letter
    // one.
    const Case cases[] = {
        {"as many unknown keys as leave room for saving", UnknownKeys(kMostUnknown), true},
        {"one more", UnknownKeys(kMostUnknown + 1), false},
        {"a level just under the old cap of a level", UnknownKeys(4090), false},
        {"a character beyond the basic plane", UnknownKeys(1, R"(<Element Name="x" Type="char" Value="😀" />)"), false},
        {"a character of the basic plane", UnknownKeys(1, R"(<Element Name="x" Type="char" Value="é" />)"), true},
    };
    const LargestGenerator generator;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        BrickvaleNGProject project = ReadFrom(AsBytes(test.document));
        EXPECT_EQ(project.IsValid(), test.accepted);
        if (!test.accepted) {
            continue;
        }
        // Adds a player and chunk metadata, so that their keys are written as well and the room is
        // really used.
        project.playerData[kPlayerId].guid = *Guid::Parse(kPlayerId);
        project.chunkMetaBinaryV2 = Bytes{1, 2};
        // The second round saves what the first has written. Keys that were known but carried over
        // as unknown ones would add up and overflow here.
        for (int save = 0; save < 2; ++save) {
            MemoryStream saved;
            ASSERT_NO_THROW(project.Save(saved, &generator));
            project = ReadFrom(saved.Data());
            EXPECT_TRUE(project.IsValid()) << "every later save works too";
        }
    }
}

// Holds a header in the older format, together with its saved text. The values that are set differ
// from the defaults, so that a test can tell a value that was loaded from one that was left alone.
class FirstEdition : public Testing::EngineTest {
protected:
    Project header;
    MemoryStream stream;

    FirstEdition() {
        header.currentGUID = *Guid::Parse(kPlayerId);
        header.perlinSeed = 99;
        header.skyTime = 0.25;
        header.materials[11] = 0xFF000001;
        header.chunkGenerationType = TerrainGenerationType::TG_FlatLand;
        header.SaveToStream(stream);
    }

    /// Changes the first occurrence in the saved header.
    void Edit(std::string_view from, std::string_view to) {
        std::string text(AsText(stream.Data()));
        // If the text is not found, replace throws std::out_of_range, so an edit that no longer
        // fits the format ends the test instead of doing nothing. The new stream also starts at
        // its beginning again.
        stream = MemoryStream(AsBytes(text.replace(text.find(from), from.size(), to)));
    }
};

TEST_F(FirstEdition, ACreatedHeaderLoadsInTheBackground) {
    // Only the name of the file counts: the world is called after it without the extension, and is
    // written to WorldDataPath whatever folder the argument names.
    ASSERT_TRUE(header.Create("C:/saves/My World.bvwi"));
    EXPECT_EQ(header.worldName, "My World");

    FileStream file(ApplicationStorage::WorldDataPath() + "My World.bvwi", FileMode::Open);
    Project loaded;
    // The routine advances as the application steps, and works on the file and the project
    // declared above, which have to live until it is done.
    const RoutineHandle loading =
        root.AddChild("Loader").AddComponent<Runner>().StartRoutine(loaded.LoadFromStreamAsync(file));
    ASSERT_TRUE(StepUntil([&] { return !loading.IsRunning(); }, std::numeric_limits<int>::max()));
    // The handle only tells that the routine has ended, so success has to be read from
    // lastLoadRes.
    EXPECT_TRUE(loaded.lastLoadRes);
    EXPECT_EQ(loaded.skyTime, 0.25);
    EXPECT_EQ(loaded.materials, header.materials);
    EXPECT_EQ(loaded.chunkGenerationType, TerrainGenerationType::TG_FlatLand);
}

TEST_F(FirstEdition, OldVersionsHoldTheirTimesAsFloats) {
    // A version that reads "Undefined" is taken as "1.0", for which the times are looked up as
    // floats.
    Edit("\"2.1\"", "\"Undefined\"");
    Edit("Material_4", "Unknown");
    ASSERT_TRUE(header.LoadFromStream(stream));
    EXPECT_EQ(header.fileVersion, "1.0");
    // SkyTime is still stored as a double, and so is not found. It becomes 0 instead of keeping
    // the 0.25 that this same object held before.
    EXPECT_EQ(header.skyTime, 0.0);
    // The key was renamed above, so this is the default of that material.
    EXPECT_EQ(header.materials[4], 556u);

    Edit("\"SkyTime\" Type=\"double\"", "\"SkyTime\" Type=\"float\"");
    ASSERT_TRUE(header.LoadFromStream(stream));
    EXPECT_EQ(header.skyTime, 0.25);
}

TEST_F(FirstEdition, HeaderOnlyLoadsSkipChunkMetadataButNeedTheRequiredKeys) {
    // The value is not Base64. The full load needs it and fails, while loading only the header
    // never decodes it.
    Edit("<Root>", R"(<Root><Element Name="ChunkMetaBinary" Type="bytes" Value="damaged!" />)");
    EXPECT_FALSE(header.LoadFromStream(stream));
    EXPECT_TRUE(header.LoadProjectHeader(stream));
    EXPECT_EQ(Project::GetValuesDictionary(stream, "GameSettings")->GetValue<int>("PerlinSeed"), 99);
    // A name that does not lead to a dictionary gives null and no exception.
    EXPECT_EQ(Project::GetValuesDictionary(stream, "Version"), nullptr);

    Edit("PlayerPos", "Unknown");
    EXPECT_FALSE(header.LoadProjectHeader(stream));
    // Both ways need PlayerPos, but the fast one throws where the other returns false.
    EXPECT_THROW(header.LoadProjectHeaderFast(stream), DataError);
}

TEST_F(FirstEdition, ConversionCarriesTheSettingsOverAndAdvancesTheGuid) {
    const auto convert = [&](bool updateGuid) {
        MemoryStream converted;
        // Convert reads from the current position, which is at the end after the saving or after
        // an earlier conversion.
        stream.SetPosition(0);
        BrickvaleNGProject::Convert(stream, converted, updateGuid);
        return ReadFrom(converted.Data());
    };
    const BrickvaleNGProject project = convert(true);
    // The first group counts up as one number: ff + 1 = 100 in hexadecimal. The rest stays as it
    // was.
    EXPECT_EQ(project.currentGUID.ToString(), "00000100-0000-0000-0000-000000000001");
    EXPECT_EQ(project.terrainGeneratorIndex, 2);
    EXPECT_EQ(project.terrainSeed, 99);
    // The key is written with no bytes in it.
    EXPECT_EQ(project.chunkMetaBinaryV2, Bytes());

    // With every digit at f the Guid cannot be advanced, so the conversion fails only if it is
    // asked to update it.
    Edit(kPlayerId, std::string(32, 'f'));
    Edit("GameSettings", "Unknown");
    EXPECT_THROW(convert(true), DataError);
    // Without GameSettings the generator falls back to 1, the same default as for a missing
    // TerrainGen.
    EXPECT_EQ(convert(false).terrainGeneratorIndex, 1);
}

} // namespace
} // namespace Brickvale
