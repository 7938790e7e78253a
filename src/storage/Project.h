#pragma once

#include "engine/core/Routine.h"
#include "storage/TerrainGenerationType.h"
#include "storage/ValuesDictionary.h"

namespace Brickvale {

/// The header of a first-edition world: `<world>.bvwi` in the world data folder (docs/formats.md).
/// Functions that return a flag log their failure and give false. A failed load may have changed some fields.
class Project {
public:
    static constexpr size_t kBeltSize = 12;

    std::string fileVersion = "2.1";
    bool preferCompression = false;
    int creatorAccountID = 0;
    std::string creatorUUID;
    Engine::Guid currentGUID;
    int perlinSeed = 0;
    int maxWorldChunkCountPerDimension = 0;
    std::string worldName = "Undefined";
    Engine::Vector3 playerPos{0.5f, 0.5f, 0.5f};
    Engine::Quaternion playerRot;
    double elapsedTime = 0.0;
    double skyTime = 0.0;
    /// The block values of the player's belt.
    std::array<uint32_t, kBeltSize> materials{};
    bool flyMode = false;
    TerrainGenerationType chunkGenerationType = TerrainGenerationType::TG_Basic;
    /// Whether the last `LoadFromStream` succeeded.
    bool lastLoadRes = false;

    virtual ~Project() = default;

    /// Writes the header file named after `projectName` without its folder and extension, then takes that name.
    bool Create(std::string_view projectName);

    // All of these start by rewinding the stream.

    bool SaveToStream(Engine::Stream& stream) const;
    bool LoadFromStream(Engine::Stream& stream);
    /// `LoadFromStream` on a background thread. Leave the project and the stream alone until the routine has ended.
    Engine::Routine LoadFromStreamAsync(Engine::Stream& stream);
    /// Loads all but the large chunk metadata of old headers.
    bool LoadProjectHeader(Engine::Stream& stream);
    /// The same without `RecursiveConvert`; failures are thrown.
    void LoadProjectHeaderFast(Engine::Stream& stream);

    /// The nested dictionary of that name at the top of the header. Null if there is none, or after a logged failure.
    static TemplatesDatabase::ValuesDictionary::Shared GetValuesDictionary(Engine::Stream& stream,
                                                                           std::string_view containerName);

protected:
    /// Runs first in `Create`.
    virtual void Init() {}
    /// The version written into new headers.
    virtual std::string CurrentFileVersion() const { return "2.1"; }
    /// May bring an older layout up to date before it is loaded.
    virtual void RecursiveConvert(Engine::XmlElement&) {}
    virtual void SyncFromDataContainer(const TemplatesDatabase::ValuesDictionary& project);
    virtual TemplatesDatabase::ValuesDictionary SyncToDataContainer() const;

private:
    bool ConvertAndLoad(Engine::Stream& stream, std::span<const std::string_view> ignored);
    void Load(const Engine::XmlElement& root, std::span<const std::string_view> ignored);
};

} // namespace Brickvale
