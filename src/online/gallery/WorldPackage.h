#pragma once

#include "engine/formats/MemoryStream.h"
#include "engine/formats/Zip.h"

#include <filesystem>
#include <string_view>

namespace Brickvale {

class ChunkTerrain;

/// A world as it travels to and from the gallery: a ZIP archive with the entries "projectstream" and "datastream".
struct WorldPackage {
    static constexpr std::string_view kExtension = ".bvwazip";
    /// What a package from outside may inflate to. A world's terrain is chunk records that are deflated already, so
    /// an honest package barely grows; the web service refuses an upload beyond the same limits.
    static constexpr Engine::ZipLimits kUnpackLimits{
        .maxTotalSize = size_t{128} << 20, .maxRatio = 100, .freeSize = size_t{16} << 20};

    /// Empty for an entry that is missing.
    Engine::MemoryStream projectInfo;
    Engine::MemoryStream terrain;
    /// Whether both entries were there. An empty terrain is a whole first-edition world that nobody has built in.
    bool isComplete = false;

    /// The entries carry their files' times. Throws `Engine::SystemError`.
    static Engine::Bytes Pack(const std::filesystem::path& infoFile, const std::filesystem::path& terrainFile);
    /// Both streams stand at their start. Throws `Engine::DataError`.
    static WorldPackage Unpack(Engine::ByteSpan archive);

    /// The second-edition form of a first-edition world, made with the block types of `model`, which is left as it is.
    /// With `updateGuid` it is a world of its own. Throws `Engine::DataError`.
    WorldPackage Converted(const ChunkTerrain& model, bool updateGuid);

    /// Throws `Engine::DataError` unless this is a second-edition world that can be loaded. Rewinds both streams.
    void Validate();
};

} // namespace Brickvale
