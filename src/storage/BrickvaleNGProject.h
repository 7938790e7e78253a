#pragma once

#include "engine/core/OrderedMap.h"
#include "storage/ProjectContributor.h"
#include "storage/TerrainGenerationType.h"
#include "storage/ValuesDictionary.h"

#include <array>

namespace Brickvale {

/// A world's project information: the `.info` file beside its terrain stream (docs/formats.md).
class BrickvaleNGProject {
public:
    enum class GameMode : int32_t { GAMEMODE_CREATIVE = 0, GAMEMODE_FRIENDLY = 10 };

    /// What a world remembers of one player who has been in it.
    class PlayerData {
    public:
        Engine::Guid guid;
        Engine::Vector3 position;
        Engine::Quaternion orientation;
        /// The block values of the material belt.
        std::optional<std::vector<int32_t>> materials;

        /// Whether a `Read` has run to its end.
        bool IsValid() const { return mValid; }

        /// Reads from the stream's start. A failure is logged and leaves the fields that were not reached.
        TemplatesDatabase::ValuesDictionary Read(Engine::Stream& playerStream);
        void Save(Engine::Stream& playerStream) const;

    private:
        friend class BrickvaleNGProject;

        /// `Read`, which gives its failure to the caller rather than to the log.
        TemplatesDatabase::ValuesDictionary Read(Engine::Stream& playerStream, std::string& failure);

        bool mValid = false;
    };

    static constexpr int kFileVersion = 3;
    /// The keys that `Save` may add to a file.
    static constexpr std::array<std::string_view, 12> kKeysOfSave = {
        "Version",   "Guid",      "GameMode",         "TerrainGen",      "WorldTime",           "Seed",
        "PlayerPos", "PlayerRot", "CreatorAccountID", "AnonCreatorUUID", "ChunkMetaBinaryVer2", "PerPlayerDataBinary"};
    /// A terrain generator stores its parameters anew in a nested dictionary under one of these keys, and `Save`
    /// gives it room for that many. A file that leaves less room than `Save` needs is refused: it could never be
    /// saved again.
    static constexpr std::array<std::pair<std::string_view, size_t>, 1> kGeneratorParameters = {
        {{"BiomeGeneratorParameter", 47}}};
    /// A player record is written again from its fields alone, which take five keys.
    static constexpr size_t kMaxPlayerRecordEntries = 64;

    /// Numbered as `TerrainGenerationType`. A file may hold any number.
    int terrainGeneratorIndex = static_cast<int>(TerrainGenerationType::TG_Biome);
    int terrainSeed = 0;
    double worldTime = 0.0;
    /// The local player's viewpoint. `Read` takes the roll out of the rotation.
    Engine::Vector3 playerPos{0.0f, 1.0f, 0.0f};
    Engine::Quaternion playerRot;
    GameMode gameMode = GameMode::GAMEMODE_CREATIVE;
    int creatorAccountID = 0;
    std::string creatorUUID;
    Engine::Guid currentGUID;
    /// The world's name while the object is passed around; never stored.
    std::string worldNameTemp;
    /// Shown to players; `Read` leaves it alone.
    int fileVersion = kFileVersion;
    /// Chunk metadata of a converted first-edition world, carried along unread.
    std::optional<Engine::Bytes> chunkMetaBinaryV2;
    /// Keyed by the text of each record's GUID.
    Engine::OrderedMap<std::string, PlayerData> playerData;
    /// Everything that the last `Read` loaded. `Save` writes into it, so keys that we do not know survive.
    TemplatesDatabase::ValuesDictionary vd;

    /// Whether a `Read` has run to its end.
    bool IsValid() const { return mValid; }

    /// Reads from the stream's position, adds to `playerData` and returns `vd`. A failure is logged, not thrown.
    TemplatesDatabase::ValuesDictionary& Read(Engine::Stream& infoStream);

    /// Writes the fields and the parameters of the terrain's generator, if one is given. Failures are thrown.
    void Save(Engine::Stream& infoStream, const ProjectContributor* generator = nullptr);

    /// Turns a first-edition header into a `.info` document. With `updateGuid` the result is a world of its own, whose
    /// GUID is the old one plus one. Throws Engine::DataError.
    static void Convert(Engine::Stream& oldVersion, Engine::Stream& newVersion, bool updateGuid);

private:
    void ReadFields();
    void ReadPlayers(Engine::Bytes packed);
    Engine::Bytes PackPlayers() const;

    bool mValid = false;
};

} // namespace Brickvale
