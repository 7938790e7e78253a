#pragma once

#include "engine/core/BackgroundResult.h"
#include "engine/formats/MemoryStream.h"
#include "engine/formats/Zip.h"
#include "world/terrain/ConversionMapping.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace Brickvale {

class ChunkTerrain;
struct WorldFiles;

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

    /// How a first-edition world becomes a second-edition one.
    struct Conversion {
        /// From `ConversionMapping::CreateMapping` with the block types of the game.
        ConversionMapping::Map mapping;
        /// Whether it becomes a world of its own.
        bool updateGuid = false;

        /// For the block types of `model`'s materials. Main thread only.
        static Conversion For(const ChunkTerrain& model, bool updateGuid);
    };

    /// The second-edition form of a first-edition world. Any thread. Throws `Engine::DataError`.
    WorldPackage Converted(const Conversion& conversion);

    /// Throws `Engine::DataError` unless this is a second-edition world that can be loaded. Rewinds both streams.
    void Validate();
    /// Replaces the world's files by this package and `thumbnail`, all of them or none; without a thumbnail, the old
    /// one is deleted. Any thread. Throws `Engine::SystemError`.
    void Store(const WorldFiles& files, const std::optional<Engine::Bytes>& thumbnail) const;
};

/// A second-edition package from outside, unpacked and validated on a pool thread, so that the frames go on while a
/// large one is checked. Main thread only. `Take` gives the package, which is empty if `thenAside` took it, or what
/// unpacking, validating or `thenAside` threw.
class WorldPackageCheck : public Engine::BackgroundResult<WorldPackage> {
public:
    /// A first-edition package is converted first, on the pool thread too. `thenAside`, if given, takes a package
    /// that has passed, on the pool thread; it must own all that it touches.
    explicit WorldPackageCheck(Engine::Bytes archive, std::function<void(WorldPackage)> thenAside = {},
                               std::optional<WorldPackage::Conversion> firstEdition = std::nullopt);
};

} // namespace Brickvale
