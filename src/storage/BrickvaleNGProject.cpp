/*
 * Converts a world's project information between a stream, the dictionary vd and plain fields,
 * with a nested document for each player. Read loads vd, copies its entries to the fields and
 * unpacks the players. Save goes the other way over the same vd, so entries it does not know
 * survive a round trip. Read reports failure through the log and the validity flag rather than by
 * throwing. Convert stands apart: it builds a new dictionary from an older header and lets errors
 * through.
 */
#include "storage/BrickvaleNGProject.h"

#include "engine/core/Log.h"
#include "foundation/KVCommonHelper.h"
#include "storage/StreamHelpers.h"

// "PerPlayerDataBinary":  int32 record count, then for each record an int32 length and a whole dictionary document.
// "MaterialBelt":         an int32 array in the binary encoding.

using namespace Engine;
using namespace KVCommon;
using TemplatesDatabase::ValuesDictionary;

namespace Brickvale {
namespace {

constexpr int kPlayerRecordVersion = 0;
constexpr int kUnknownCreator = -1;
constexpr auto kGeneratorOfOldWorlds = TerrainGenerationType::TG_Extended;
constexpr Vector3 kDefaultPosition{0.0f, 1.0f, 0.0f};

// Going to Euler angles and back with z at zero keeps the x and y angles and levels the view.
Quaternion WithoutRoll(const Quaternion& rotation) {
    const Vector3 angles = rotation.ToEuler();
    return Quaternion::FromEuler(angles.x, angles.y, 0.0f);
}

// Counts the Guid up as one large number, so the same old id yields the same new one.
Guid Successor(const Guid& guid) {
    try {
        return KVCommonHelper::BigIntegerToGuid(++KVCommonHelper::GuidToBigInteger(guid));
    } catch (const std::out_of_range& error) {
        throw DataError(error.what());
    }
}

} // namespace

// This overload logs a failure at once; the other hands it back, which lets ReadPlayers log once
// for a whole section.
ValuesDictionary BrickvaleNGProject::PlayerData::Read(Stream& playerStream) {
    std::string failure;
    ValuesDictionary record = Read(playerStream, failure);
    if (!failure.empty()) {
        Log::Error("Could not read a player record: {}", failure);
    }
    return record;
}

ValuesDictionary BrickvaleNGProject::PlayerData::Read(Stream& playerStream, std::string& failure) {
    ValuesDictionary record;
    try {
        playerStream.SetPosition(0);
        record.LoadFromStream(playerStream, kMaxPlayerRecordEntries);
        // The Guid is read before the other fields, so a failure further on, say in the belt,
        // still leaves it set for ReadPlayers to keep the record by.
        guid = record.GetValue("Guid", Guid());
        position = record.GetValue("PlayerPos", kDefaultPosition);
        orientation = record.GetValue("PlayerRot", Quaternion());
        if (std::optional<Bytes> belt = record.FindValue<Bytes>("MaterialBelt")) {
            MemoryStream beltStream(std::move(*belt));
            materials = StreamHelpers::ReadInt32Array(beltStream);
        }
        // Reached when everything above succeeded; after a failure, fields not yet read keep their
        // earlier values.
        mValid = true;
    } catch (const std::runtime_error& error) {
        failure = error.what();
    }
    return record;
}

void BrickvaleNGProject::PlayerData::Save(Stream& playerStream) const {
    ValuesDictionary record;
    record.SetValue("Version", kPlayerRecordVersion);
    record.SetValue("Guid", guid);
    record.SetValue("PlayerPos", position);
    record.SetValue("PlayerRot", orientation);
    // A missing belt gets no entry, so Read can tell it from an empty one.
    if (materials) {
        MemoryStream belt;
        StreamHelpers::WriteInt32Array(belt, *materials);
        record.SetValue("MaterialBelt", belt.TakeData());
    }
    record.SaveToStream(playerStream);
}

ValuesDictionary& BrickvaleNGProject::Read(Stream& infoStream) {
    vd = {};
    try {
        vd.LoadFromStream(infoStream);
        // Checked on reading, so that a dictionary without room for the keys of a save is refused
        // here and not when saving.
        vd.RequireRoomFor({.keys = kKeysOfSave, .dictionaries = kGeneratorParameters});
        ReadFields();
        if (std::optional<Bytes> packed = vd.FindValue<Bytes>("PerPlayerDataBinary")) {
            ReadPlayers(std::move(*packed));
        }
        mValid = true;
    } catch (const std::runtime_error& error) {
        Log::Error("Could not read the project information: {}", error.what());
    }
    return vd;
}

void BrickvaleNGProject::Save(Stream& infoStream, const ProjectContributor* generator) {
    vd.SetValue("Version", kFileVersion);
    vd.SetValue("Guid", currentGUID);
    vd.SetValue("GameMode", static_cast<int32_t>(gameMode));
    vd.SetValue("TerrainGen", terrainGeneratorIndex);
    vd.SetValue("WorldTime", worldTime);
    vd.SetValue("Seed", terrainSeed);
    vd.SetValue("PlayerPos", playerPos);
    vd.SetValue("PlayerRot", playerRot);
    vd.SetValue("CreatorAccountID", creatorAccountID);
    vd.SetValue("AnonCreatorUUID", creatorUUID);
    if (chunkMetaBinaryV2) {
        vd.SetValue("ChunkMetaBinaryVer2", *chunkMetaBinaryV2);
    }
    // With no players, whatever packed section vd already holds is left as it is.
    if (!playerData.IsEmpty()) {
        vd.SetValue("PerPlayerDataBinary", PackPlayers());
    }
    if (generator) {
        generator->Save(vd);
    }
    vd.SaveToStream(infoStream);
}

void BrickvaleNGProject::Convert(Stream& oldVersion, Stream& newVersion, bool updateGuid) {
    ValuesDictionary header;
    header.LoadFromStream(oldVersion);
    // Without this group an empty dictionary stands in, and each setting below takes its default.
    const auto settings = header.GetValue("GameSettings", std::make_shared<ValuesDictionary>());
    const Guid guid = header.GetValue("Guid", Guid::Random());

    ValuesDictionary project;
    project.SetValue("TerrainGen",
                     static_cast<int32_t>(settings->GetValue("ChunkGenerationType", kGeneratorOfOldWorlds)));
    project.SetValue("Seed", settings->GetValue("PerlinSeed", 0));
    project.SetValue("PlayerPos", settings->GetValue("PlayerPos", Vector3()));
    project.SetValue("PlayerRot", settings->GetValue("PlayerRot", Quaternion()));
    project.SetValue("Version", kFileVersion);
    project.SetValue("Guid", updateGuid ? Successor(guid) : guid);
    project.SetValue("CreatorAccountID", settings->GetValue("CreatorAccountID", kUnknownCreator));
    project.SetValue("AnonCreatorUUID", settings->GetValue("AnonCreatorUUID", ""));
    project.SetValue("ChunkMetaBinaryVer2", header.GetValue("ChunkMetaBinary", Bytes()));
    // Game mode and world time are not written, so reading the result gives creative mode and time
    // 0.
    project.SaveToStream(newVersion);
}

void BrickvaleNGProject::ReadFields() {
    // A file without a Guid gets a fresh random one on each read.
    currentGUID = vd.GetValue("Guid", Guid::Random());
    gameMode = vd.GetValue("GameMode", GameMode::GAMEMODE_CREATIVE);
    terrainGeneratorIndex = static_cast<int>(vd.GetValue("TerrainGen", kGeneratorOfOldWorlds));
    worldTime = vd.GetValue("WorldTime", 0.0);
    terrainSeed = vd.GetValue("Seed", 0);
    playerPos = vd.GetValue("PlayerPos", kDefaultPosition);
    playerRot = WithoutRoll(vd.GetValue("PlayerRot", Quaternion()));
    creatorAccountID = vd.GetValue("CreatorAccountID", kUnknownCreator);
    creatorUUID = vd.GetValue("AnonCreatorUUID", "");
    chunkMetaBinaryV2 = vd.FindValue<Bytes>("ChunkMetaBinaryVer2");
}

void BrickvaleNGProject::ReadPlayers(Bytes packed) {
    MemoryStream records(std::move(packed));
    int32_t damaged = 0;
    std::string firstFailure;
    // A damaged section is logged once, however many records it holds.
    const auto logDamage = [&] {
        if (damaged > 0) {
            Log::Error("Could not read {} player record(s) of the project information; the first: {}", damaged,
                       firstFailure);
        }
    };
    try {
        // The length before each record bounds it, so a bad document spoils that record alone,
        // while a count or length that cannot be read ends the loop with an exception. A count of
        // zero or less reads nothing.
        for (int32_t left = StreamHelpers::ReadInt32(records); left > 0; --left) {
            MemoryStream document(StreamHelpers::ReadByteArray(records));
            PlayerData player;
            std::string failure;
            player.Read(document, failure);
            // The old value is tested while the count rises, so of three failures the first text
            // stays and damaged ends at 3.
            if (!failure.empty() && damaged++ == 0) {
                firstFailure = std::move(failure);
            }
            // A damaged record is kept if its Guid was read, with initial values in what did not
            // load.
            if (player.IsValid() || !player.guid.IsEmpty()) {
                playerData[player.guid.ToString()] = player;
            }
        }
    } catch (...) {
        // The tally would be lost with the exception, so it is logged before Read catches it.
        logDamage();
        throw;
    }
    logDamage();
}

Bytes BrickvaleNGProject::PackPlayers() const {
    MemoryStream records;
    StreamHelpers::WriteInt32(records, static_cast<int32_t>(playerData.Count()));
    for (const auto& [identifier, player] : playerData) {
        // Each document is built apart because its length has to stand before it.
        MemoryStream document;
        player.Save(document);
        StreamHelpers::WriteByteArray(records, document.Data());
    }
    return records.TakeData();
}

} // namespace Brickvale
