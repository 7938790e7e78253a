/*
 * Keeps and restores whole worlds, in memory for undo and on disk for quick save and quick load.
 * Both ways use the same terrain stream, written by TerrainStream and read back with LoadRLE after
 * the terrain is cleared. undoRedoPointer is the index of the step last recorded or restored, or
 * -1 while there is none. mWorldsOfSession ties loading to saving: a load or save that succeeds
 * adds the world's name, a failed load removes it, and the editor's own QuickSave replaces an
 * existing world file only if its name is in the set.
 */
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/formats/MemoryStream.h"
#include "engine/formats/Zip.h"
#include "session/WorldFiles.h"
#include "storage/ApplicationStorage.h"
#include "storage/BrickvaleNGProject.h"
#include "storage/ValuesDictionary.h"
#include "tools/editor/InGameEditor.h"
#include "world/chunk/Chunk3D.h"
#include "world/generators/TerrainGenBase.h"
#include "world/terrain/ChunkStore.h"
#include "world/terrain/ChunkTerrain.h"

#include <fmt/chrono.h>

#include <ctime>
#include <filesystem>

using namespace Engine;
using namespace KVCommon;

namespace Brickvale {
namespace {

constexpr const char* kQuickSaveFolder = "QUICKSAVE";
constexpr float kQuickSaveMessageSeconds = 10;
constexpr float kQuickLoadMessageSeconds = 3;
/// What a world's project information without a generator means.
constexpr int kDefaultGenerator = 1;

Bytes TerrainStream(ChunkTerrain& terrain) {
    // Must come before SaveRLE, so that edits still held in loaded chunks are part of the stream.
    terrain.SaveLoadedChunks();
    MemoryStream stream;
    terrain.SaveRLE(stream);
    return stream.TakeData();
}

/// A world that the editor made has no project information yet, without which the game would not list it.
void WriteProjectOfNewWorld(const ChunkTerrain& terrain, const std::string& infoFile) {
    // Project information that exists is left as it is, so saving does not replace the settings of
    // a world that came with its own.
    if (ApplicationStorage::ExistsFile(infoFile)) {
        return;
    }
    BrickvaleNGProject project;
    project.terrainSeed = terrain.seed;
    const TerrainGenerators::TerrainGenBase* generator = terrain.terrainGenerator;
    // Without a generator the index keeps the project's own default.
    if (generator) {
        project.terrainGeneratorIndex = TerrainGenerators::GeneratorIndexOfNode(generator->GetNode().name);
    }
    MemoryStream stream;
    project.Save(stream, generator);
    ApplicationStorage::WriteAllBytes(infoFile, stream.Data());
}

} // namespace

std::string InGameEditor::WorldFile() const {
    return WorldFiles::Of(terrain->filename).terrain;
}

void InGameEditor::AddUndoStep(const std::vector<Chunk3D*>& modifiedChunks) {
    // The snapshot is made before the history is touched; if it throws, the earlier steps remain.
    UndoStep step{.stream = TerrainStream(*terrain)};
    for (const Chunk3D* chunk : modifiedChunks) {
        // An index stays meaningful after the chunk object is gone, which a pointer would not.
        step.chunks.push_back(chunk->mChunkIndex);
    }
    // Cuts off what had been undone: with 5 steps and the pointer at 2, three are kept and the new
    // one gets index 3. A pointer of -1 empties the list.
    undoSteps.resize(static_cast<size_t>(undoRedoPointer + 1));
    undoSteps.push_back(std::move(step));
    undoRedoPointer = static_cast<int>(undoSteps.size()) - 1;
}

void InGameEditor::Undo() {
    // Step 0 is the oldest known state with nothing before it to return to; the test also covers
    // an empty history.
    if (undoRedoPointer <= 0) {
        return;
    }
    --undoRedoPointer;
    MemoryStream stream(undoSteps[static_cast<size_t>(undoRedoPointer)].stream);
    terrain->Clear();
    terrain->LoadRLE(stream);
    // The land round the camera is built again at once, rather than vanishing for the frames that it takes.
    terrain->FinishPipelineDirect();
}

void InGameEditor::QuickSave() {
    std::string path;
    // A host's hook replaces the whole save, including the archive and the check of the name. An
    // empty path from it leaves the message unchanged.
    if (quickSaveCallBack) {
        path = quickSaveCallBack();
    } else {
        try {
            const std::string worldFile = WorldFile();
            // Taken once, so the archive and the world file hold the same bytes.
            const Bytes stream = TerrainStream(*terrain);
            const std::string time = fmt::format("{:%Y%m%d_%H%M%S}", fmt::localtime(std::time(nullptr)));
            const std::string archive =
                DataPath(kQuickSaveFolder) + fmt::format("/QS_{}_{}.zip", time, terrain->filename);
            // The entry bears the world file's own name without folders, so unpacking gives a file
            // named like the original.
            const std::string entryName = std::filesystem::path(worldFile).filename().string();
            const std::array entries{ZipEntry{entryName, stream, std::time(nullptr)}};
            ApplicationStorage::CreateDirectory(DataPath(kQuickSaveFolder));
            // The archive is written before the name is checked, so the edits are kept even when
            // the world file may not be replaced.
            ApplicationStorage::WriteAllBytes(archive, WriteZip(entries));
            // A name without a file passes, which is how a new world gets its first file.
            if (ApplicationStorage::ExistsFile(worldFile) && !mWorldsOfSession.contains(terrain->filename)) {
                message = fmt::format("Quicksave saved to {}/{} only: '{}' is another world", kQuickSaveFolder,
                                      std::filesystem::path(archive).filename().string(), terrain->filename);
                Log::Warning("{}", message);
                displaytime = kQuickSaveMessageSeconds;
                return;
            }
            ApplicationStorage::WriteAllBytes(worldFile, stream);
            // Entered after the write, so that a failed one gives no right to replace the file
            // later.
            mWorldsOfSession.insert(terrain->filename);
            WriteProjectOfNewWorld(*terrain, WorldFiles::Of(terrain->filename).info);
            path = archive;
        } catch (const std::exception& error) {
            Log::Error("Quicksave failed: {}", error.what());
            message = fmt::format("Quicksave failed : {}", error.what());
            displaytime = kQuickSaveMessageSeconds;
            return;
        }
    }
    if (!path.empty()) {
        message = "Quicksave saved to : " + path;
        Log::Info("{}", message);
        displaytime = kQuickSaveMessageSeconds;
    }
}

void InGameEditor::UseGeneratorOfWorld() {
    const std::string infoFile = WorldFiles::Of(terrain->filename).info;
    try {
        if (!ApplicationStorage::ExistsFile(infoFile)) {
            // Caught below: the reason is logged, and the generator and seed in use stay.
            throw SystemError(fmt::format("{} does not exist", infoFile));
        }
        MemoryStream info(ApplicationStorage::ReadAllBytes(infoFile));
        TemplatesDatabase::ValuesDictionary settings;
        settings.LoadFromStream(info);
        const std::string_view name =
            TerrainGenerators::GeneratorNodeName(settings.GetValue("TerrainGen", kDefaultGenerator));
        // Filling is brought to an end before the generator and seed change, so they are not
        // swapped in the middle of it.
        terrain->FinishFilling();
        // If no generator has the wanted name, the present one stays.
        for (const Ref<TerrainGenerators::TerrainGenBase>& generator : terrainGenerators) {
            if (generator && generator->GetNode().name == name) {
                terrain->terrainGenerator = generator;
                break;
            }
        }
        // Unedited land is generated again, so the world's own seed must come with it.
        terrain->seed = settings.GetValue("Seed", terrain->seed);
    } catch (const std::exception& error) {
        Log::Error("The settings of '{}' could not be read: {}", terrain->filename, error.what());
    }
}

void InGameEditor::QuickLoad() {
    // With this hook the host does all the loading; the undo history and the set of session worlds
    // are not touched here.
    if (loadProjectCallBack) {
        loadProjectCallBack(terrain->filename);
        return;
    }
    // A world that cannot be read is not loaded: clearing the terrain for it would lose the edits in hand, and the
    // next quick save would write the empty world over the file.
    Bytes stream;
    try {
        stream = ApplicationStorage::ReadAllBytes(WorldFile());
        // A stream of its own for the check, so that LoadRLE later starts at the beginning of the
        // data.
        MemoryStream probe(stream);
        ChunkStore::Check(probe);
    } catch (const std::exception& error) {
        Log::Error("QuickLoad of '{}' failed: {}", terrain->filename, error.what());
        // What lies there now is not what this editor wrote.
        mWorldsOfSession.erase(terrain->filename);
        message = fmt::format("QuickLoad failed : {}", error.what());
        displaytime = kQuickLoadMessageSeconds;
        return;
    }

    // Comes before Init, which must run on the generator and seed of the world being loaded. If
    // the settings cannot be read, loading goes on with those in use.
    UseGeneratorOfWorld();
    terrain->Clear();
    if (terrain->terrainGenerator) {
        terrain->terrainGenerator->Init(*terrain);
    }
    MemoryStream input(std::move(stream));
    terrain->LoadRLE(input);
    terrain->FinishPipelineDirect();
    Log::Info("Loaded");
    mWorldsOfSession.insert(terrain->filename);
    displaytime = kQuickLoadMessageSeconds;
    message = "QuickLoad " + terrain->filename;
    // The old snapshots show the world before the load; undoing to one would bring that world back
    // under the loaded name. The next paste starts the history afresh with a first step of its
    // own.
    undoSteps.clear();
    undoRedoPointer = -1;
}

} // namespace Brickvale
