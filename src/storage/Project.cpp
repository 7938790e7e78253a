/*
 * Moves a world header between its XML stream and the fields of the object, with a
 * ValuesDictionary as the middle step. Loading parses the document, lets a derived class convert
 * the tree, fills a dictionary and copies it into the fields; saving runs the other way. The two
 * Sync methods therefore have to agree on keys and value types. Most entry points run inside a
 * guard that logs a failure and turns it into a flag or a null result.
 */
#include "storage/Project.h"

#include "engine/core/BackgroundJob.h"
#include "engine/core/Log.h"
#include "engine/formats/MemoryStream.h"
#include "engine/formats/Xml.h"
#include "storage/ApplicationStorage.h"

#include <chrono>

using namespace Engine;
using namespace KVCommon;
using TemplatesDatabase::ValuesDictionary;

namespace Brickvale {
namespace {

using Clock = std::chrono::steady_clock;

// Passed as the ignored keys by the two header-only loads; LoadFromStream ignores none.
constexpr std::array<std::string_view, 2> kChunkMetadataKeys = {"ChunkMeta", "ChunkMetaBinary"};
// Stands in slot by slot for belt entries that a header lacks, so a missing Material_4 becomes
// 556.
constexpr std::array<int32_t, Project::kBeltSize> kDefaultBelt = {47, 5, 20, 4, 556, 46, 50, 275, 48, 1, 7, 89};

/// Versions are compared as text.
constexpr std::string_view kLastVersionWithFloatTimes = "2.0";

std::string MaterialKey(size_t slot) {
    return fmt::format("Material_{}", slot);
}

int64_t MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Rewinds first, so a stream that was just written or read can be passed as it is. The size limit
// applies to the whole document.
XmlElement ReadRoot(Stream& stream) {
    stream.SetPosition(0);
    return ReadXml(stream, ValuesDictionary::kMaxDocumentSize);
}

/// Logs the failure of `action`, if any.
bool Succeeds(const auto& action) {
    bool done = false;
    Guarded("World header", [&] {
        action();
        // Reached only if the action returned normally; an exception leaves the flag false.
        done = true;
    });
    return done;
}

} // namespace

bool Project::Create(std::string_view projectName) {
    Init();
    // "Worlds/Alpha.bvwi" gives "Alpha".
    const std::string stem = std::filesystem::path(projectName).stem();
    MemoryStream header;
    // The header is built in memory first, so no file is written if that step fails.
    const bool written =
        SaveToStream(header) && Succeeds([&] {
            ApplicationStorage::WriteAllBytes(ApplicationStorage::WorldDataPath() + stem + ".bvwi", header.Data());
        });
    // The name is taken whether or not the writing succeeded.
    worldName = stem;
    return written;
}

bool Project::SaveToStream(Stream& stream) const {
    const Clock::time_point start = Clock::now();
    const bool saved = Succeeds([&] {
        stream.SetPosition(0);
        SyncToDataContainer().SaveToStream(stream);
    });
    Log::Info("SaveToStream Time : {} - {}", worldName, MillisecondsSince(start));
    return saved;
}

bool Project::LoadFromStream(Stream& stream) {
    const Clock::time_point start = Clock::now();
    // Only this path sets lastLoadRes; the header-only loads leave it as it was.
    lastLoadRes = ConvertAndLoad(stream, {});
    Log::Info("LoadProject Time : {} - {}", worldName, MillisecondsSince(start));
    return lastLoadRes;
}

Routine Project::LoadFromStreamAsync(Stream& stream) {
    BackgroundJob job;
    // The job works on this object and the caller's stream by reference, so both must outlive it.
    // The routine returns no flag; the outcome is found in lastLoadRes.
    job.Start([&] { LoadFromStream(stream); });
    while (!job.IsDone()) {
        co_await NextFrame();
    }
    job.Finish();
}

bool Project::LoadProjectHeader(Stream& stream) {
    return ConvertAndLoad(stream, kChunkMetadataKeys);
}

void Project::LoadProjectHeaderFast(Stream& stream) {
    // Runs without the guard, so exceptions from parsing and from the field copy reach the caller.
    Load(ReadRoot(stream), kChunkMetadataKeys);
}

ValuesDictionary::Shared Project::GetValuesDictionary(Stream& stream, std::string_view containerName) {
    ValuesDictionary::Shared container;
    Guarded("World header", [&] {
        const XmlElement root = ReadRoot(stream);
        const auto match = std::ranges::find_if(root.children, [&](const XmlElement& child) {
            const std::string* name = child.FindAttribute("Name");
            // An element with further attributes is passed over even if its name matches; the
            // first match wins.
            return child.attributes.size() == 1 && name && *name == containerName;
        });
        if (match != root.children.end()) {
            const auto loaded = std::make_shared<ValuesDictionary>();
            loaded->Load(*match);
            // Assigned only after loading is complete, so a failure leaves the result null rather
            // than half filled.
            container = loaded;
        }
    });
    return container;
}

// Fields are assigned one after another, so an exception on the way leaves the earlier ones
// changed.
void Project::SyncFromDataContainer(const ValuesDictionary& project) {
    const auto settings = project.GetValue("GameSettings", std::make_shared<ValuesDictionary>());
    fileVersion = project.GetValue<std::string>("Version");
    // Has to be settled before the times are read, because their type depends on the version:
    // "Undefined" becomes "1.0" and so selects float.
    if (fileVersion == "Undefined") {
        fileVersion = "1.0";
    }
    currentGUID = project.GetValue<Guid>("Guid");
    preferCompression = project.GetValue("PreferCompression", false);

    perlinSeed = settings->GetValue<int>("PerlinSeed");
    maxWorldChunkCountPerDimension = settings->GetValue<int>("MaxWorldChunkCountPerDimension");
    worldName = settings->GetValue("WorldName", "UnnamedWorld");
    playerPos = settings->GetValue<Vector3>("PlayerPos");
    playerRot = settings->GetValue<Quaternion>("PlayerRot");

    // The type of the fallback chooses the type that is read: "1.0" and "2.0" read a float, "2.1"
    // a double.
    const auto readTime = [&](std::string_view key) -> double {
        return fileVersion <= kLastVersionWithFloatTimes ? settings->GetValue(key, 0.0f) : settings->GetValue(key, 0.0);
    };
    skyTime = readTime("SkyTime");
    elapsedTime = readTime("ElapsedWorldTime");
    Log::Info("Elapsed : {}", elapsedTime);

    const auto belt = project.GetValue<ValuesDictionary::Shared>("Materials");
    for (size_t slot = 0; slot < kBeltSize; ++slot) {
        // The dictionary holds signed numbers and the field unsigned ones; SyncToDataContainer
        // casts back.
        materials[slot] = static_cast<uint32_t>(belt->GetValue(MaterialKey(slot), kDefaultBelt[slot]));
    }

    creatorAccountID = settings->GetValue("CreatorAccountID", -1);
    creatorUUID = settings->GetValue("AnonCreatorUUID", "");
    // Differs from the initial value of the field: a header without this key loads as TG_Extended,
    // while a new object starts as TG_Basic.
    chunkGenerationType = settings->GetValue("ChunkGenerationType", TerrainGenerationType::TG_Extended);
    flyMode = settings->GetValue("FlyMode", false);
}

ValuesDictionary Project::SyncToDataContainer() const {
    ValuesDictionary project;
    // Writes the current version, not the loaded fileVersion, so a "1.0" header is saved as "2.1"
    // by default. An override has to sort after "2.0" as text, or the loader will ask for floats
    // where doubles are stored below.
    project.SetValue("Version", CurrentFileVersion());
    project.SetValue("Guid", currentGUID);
    project.SetValue("PreferCompression", preferCompression);

    ValuesDictionary& settings = project.AddDictionary("GameSettings");
    settings.SetValue("PerlinSeed", perlinSeed);
    settings.SetValue("MaxWorldChunkCountPerDimension", maxWorldChunkCountPerDimension);
    settings.SetValue("WorldName", worldName);
    settings.SetValue("PlayerPos", playerPos);
    settings.SetValue("PlayerRot", playerRot);
    settings.SetValue("SkyTime", skyTime);
    settings.SetValue("ElapsedWorldTime", elapsedTime);
    settings.SetValue("CreatorAccountID", creatorAccountID);
    settings.SetValue("AnonCreatorUUID", creatorUUID);
    settings.SetValue("ChunkGenerationType", chunkGenerationType);
    settings.SetValue("FlyMode", flyMode);

    ValuesDictionary& belt = project.AddDictionary("Materials");
    for (size_t slot = 0; slot < kBeltSize; ++slot) {
        belt.SetValue(MaterialKey(slot), static_cast<int32_t>(materials[slot]));
    }
    return project;
}

bool Project::ConvertAndLoad(Stream& stream, std::span<const std::string_view> ignored) {
    return Succeeds([&] {
        XmlElement root = ReadRoot(stream);
        // Works on the parsed tree in place and must come before Load, which reads the converted
        // layout.
        RecursiveConvert(root);
        Load(root, ignored);
    });
}

void Project::Load(const XmlElement& root, std::span<const std::string_view> ignored) {
    // The document goes into a fresh dictionary first, so a failure while filling it leaves the
    // fields untouched.
    ValuesDictionary project;
    project.Load(root, ignored);
    SyncFromDataContainer(project);
}

} // namespace Brickvale
