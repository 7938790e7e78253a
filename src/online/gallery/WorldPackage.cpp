/*
 * Turns a world's files into a ZIP archive and an archive back into files. The way in is `Unpack`,
 * then `Converted` for a first-edition world, then `Validate`, and finally `Store`;
 * `WorldPackageCheck` runs all but the last on a pool thread. The steps hand on two streams whose
 * read positions are part of their state, which is why they are rewound between uses.
 */
#include "online/gallery/WorldPackage.h"

#include "engine/formats/Files.h"
#include "engine/formats/Zip.h"
#include "session/WorldFiles.h"
#include "storage/ApplicationStorage.h"
#include "storage/BrickvaleNGProject.h"
#include "world/materials/Materials.h"
#include "world/terrain/ChunkTerrain.h"

#include <array>

using namespace Engine;
using namespace KVCommon;

namespace Brickvale {
namespace {

// `Pack` and `Unpack` share these names. With a changed name, existing packages would count as
// incomplete.
constexpr const char* kProjectEntry = "projectstream";
constexpr const char* kTerrainEntry = "datastream";

ZipEntry EntryOf(std::string name, const std::filesystem::path& file) {
    using namespace std::chrono;
    ZipEntry entry{std::move(name), ReadFile(file)};
    // File times run on a clock of their own, so they are converted to system time before they
    // become a `time_t`.
    entry.modified = system_clock::to_time_t(file_clock::to_sys(std::filesystem::last_write_time(file)));
    return entry;
}

MemoryStream StreamOf(const ZipEntry* entry) {
    return entry ? MemoryStream(entry->data) : MemoryStream();
}

/// A world that could be loaded but not saved again would fail its first save, after the player has built in it.
/// The terrain store writes whatever it reads, so only the project is tried.
void SaveForTrial(BrickvaleNGProject& project) {
    // Whatever goes wrong in saving is rethrown as `DataError`, so that callers see a bad package
    // like any other. The scratch copy is discarded.
    try {
        MemoryStream scratch;
        project.Save(scratch);
    } catch (const std::exception& error) {
        throw DataError(fmt::format("The package's project information could not be saved again: {}", error.what()));
    }
}

} // namespace

Bytes WorldPackage::Pack(const std::filesystem::path& infoFile, const std::filesystem::path& terrainFile) {
    return WriteZip(std::array{EntryOf(kProjectEntry, infoFile), EntryOf(kTerrainEntry, terrainFile)});
}

WorldPackage WorldPackage::Unpack(ByteSpan archive) {
    const std::vector<ZipEntry> entries = ReadZip(archive, kUnpackLimits);
    const ZipEntry* project = FindZipEntry(entries, kProjectEntry);
    const ZipEntry* data = FindZipEntry(entries, kTerrainEntry);
    // A missing entry and an empty one both give an empty stream; only `isComplete` tells them
    // apart.
    return {StreamOf(project), StreamOf(data), project && data};
}

WorldPackage::Conversion WorldPackage::Conversion::For(const ChunkTerrain& model, bool updateGuid) {
    // The mapping is worked out here, so the conversion itself no longer needs the terrain model
    // and can run on another thread.
    return {ConversionMapping::CreateMapping(*model.materials), updateGuid};
}

WorldPackage WorldPackage::Converted(const Conversion& conversion) {
    // Completeness is carried over and not assumed, so `Validate` still refuses a converted
    // package that lacked an entry.
    WorldPackage converted{.isComplete = isComplete};
    BrickvaleNGProject::Convert(projectInfo, converted.projectInfo, conversion.updateGuid);
    ChunkStore records;
    // The old blocks are translated into chunk records first, then written out in the second
    // edition's form. This function does not rewind the source streams, so it expects them as
    // `Unpack` leaves them.
    ChunkTerrain::ReadLegacyBlockData(terrain, conversion.mapping, records);
    records.Write(converted.terrain);
    // Writing has left both streams at their ends, where a reader would find nothing.
    converted.projectInfo.SetPosition(0);
    converted.terrain.SetPosition(0);
    return converted;
}

void WorldPackage::Validate() {
    if (!isComplete) {
        throw DataError("The package lacks an entry");
    }
    BrickvaleNGProject project;
    projectInfo.SetPosition(0);
    project.Read(projectInfo);
    if (!project.IsValid()) {
        throw DataError("The package's project information is damaged");
    }
    SaveForTrial(project);
    terrain.SetPosition(0);
    ChunkStore::Check(terrain);

    // The checks have moved both positions. After a throw they stay wherever the reading stopped.
    projectInfo.SetPosition(0);
    terrain.SetPosition(0);
}

void WorldPackage::Store(const WorldFiles& files, const std::optional<Bytes>& thumbnail) const {
    // The old files stand until `Commit`, so an exception while writing leaves the previous world
    // as it was.
    FileReplacement replacement;
    ApplicationStorage::WriteAllBytes(replacement, files.terrain, terrain.Data());
    ApplicationStorage::WriteAllBytes(replacement, files.info, projectInfo.Data());
    if (thumbnail) {
        ApplicationStorage::WriteAllBytes(replacement, files.thumbnail, *thumbnail);
    }
    replacement.Commit();
    // The old picture is deleted only after the commit, so a failed store does not cost the old
    // world its thumbnail.
    if (!thumbnail) {
        ApplicationStorage::DeleteFile(files.thumbnail);
    }
}

// What is no longer needed is freed on the pool thread too: tens of megabytes take the main thread milliseconds.
WorldPackageCheck::WorldPackageCheck(Bytes archive, std::function<void(WorldPackage)> thenAside,
                                     std::optional<WorldPackage::Conversion> firstEdition)
    : BackgroundResult([archive = std::move(archive), thenAside = std::move(thenAside),
                        firstEdition = std::move(firstEdition)]() mutable {
          // The exchanged archive dies at the end of this statement, before conversion and
          // validation claim memory of their own.
          WorldPackage package = WorldPackage::Unpack(std::exchange(archive, {}));
          if (firstEdition) {
              package = package.Converted(*firstEdition);
          }
          package.Validate();
          if (thenAside) {
              // Both the callback and the package are emptied here. The callback's captures are
              // thus destroyed on this thread, and the package returned below is a default one
              // with `isComplete` false.
              std::exchange(thenAside, nullptr)(std::exchange(package, {}));
          }
          return package;
      }) {}

} // namespace Brickvale
