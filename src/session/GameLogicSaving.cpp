/*
 * Writes worlds to disk, and creates, renames over and deletes them. A save runs from SaveGame or
 * SaveSlot to WriteWorld, which gathers the live state into info, serializes info and terrain in
 * memory and commits both files together; the thumbnail follows. mTerrainOnDisk remembers which
 * world and terrain revision were last written, so unchanged terrain is skipped, and methods that
 * may put another terrain file under a name reset it. Questions to the user are answered later
 * through callbacks, and write errors end in ReportWriteFailure.
 */
#include "engine/core/Text.h"
#include "engine/formats/Files.h"
#include "engine/formats/Image.h"
#include "engine/formats/MemoryStream.h"
#include "engine/math/SeededRandom.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/text/Localization.h"
#include "foundation/KVCommonHelper.h"
#include "input/vr/BoardManager.h"
#include "input/vr/VRManager.h"
#include "presentation/WorldSimulation.h"
#include "session/GameLogic.h"
#include "session/PlayerLogic.h"
#include "session/WorldFiles.h"
#include "storage/ApplicationStorage.h"
#include "ui/BrickvaleMenuLogic.h"
#include "ui/MessageBox.h"
#include "world/generators/TerrainGenBase.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Engine;
using namespace KVCommon;

namespace Brickvale {

namespace {

constexpr int kThumbnailQuality = 95;
/// Guests choose their own identifiers, so one who keeps coming back under new ones could swell the world without end.
constexpr size_t kMostPlayerRecords = 1024;

// Serializing into memory means that a project that fails to serialize throws before its bytes
// reach any file.
Bytes Serialize(BrickvaleNGProject& project, const ProjectContributor* generator) {
    MemoryStream stream;
    project.Save(stream, generator);
    return stream.TakeData();
}

Bytes Serialize(const ChunkStore& store) {
    MemoryStream stream;
    store.Write(stream);
    return stream.TakeData();
}

} // namespace

void GameLogic::SaveGame() {
    Log::Info("Save Game called.");
    if (!IsGameOwner()) {
        Log::Error("You re not the owner of this game.");
    } else if (terrain->volatileMode) {
        menuLogic->msgBox->Show("You're not the owner of this game.", {}, {}, true);
    } else if (!info.worldNameTemp.empty()) {
        SaveSlot(info.worldNameTemp, true);
    }
}

// saveFinished runs after a successful write, or at once in volatile mode, where nothing needs
// writing. It does not run when the write fails or the user refuses to overwrite.
void GameLogic::SaveSlot(const std::string& worldName, bool forced, Action saveFinished) {
    if (terrain->volatileMode) {
        Log::Info("Terrain is in Volatile Mode. No saving needed.");
        if (saveFinished) {
            saveFinished();
        }
        return;
    }

    // Holds its own copies of the name and callback, because the overwrite question may be
    // answered long after SaveSlot has returned.
    const auto save = [this, worldName, saveFinished = std::move(saveFinished)] {
        if (!WriteWorld(worldName)) {
            return;
        }
        WriteThumbnail(WorldFiles::Of(worldName).thumbnail);
        if (saveFinished) {
            saveFinished();
        }
        // Queued after saveFinished and not forced, so if that callback leads out of the world,
        // the notice is dropped.
        ShowNotification(Localization::Format("WORLDSAVED", worldName));
    };

    const std::string terrainPath = WorldFiles::Folder() + worldName + ".rle";
    Log::Info("Save Slot : {} Forced : {}", terrainPath, Text::FromBool(forced));
    if (forced || !ApplicationStorage::ExistsFile(terrainPath)) {
        save();
    } else {
        AskToOverwrite(worldName, save);
    }
}

bool GameLogic::WriteWorld(const std::string& worldName) {
    try {
        const WorldFiles files = WorldFiles::Of(worldName);
        // Has to come before the revision is read and the store is serialized, so that whatever it
        // changes in the store is counted by both.
        terrain->SaveLoadedChunks();
        SyncToProjectInfo();

        const TerrainOnDisk wanted{worldName, terrain->chunkStoreBuffers.Revision()};
        // Terrain saved as "A" at revision 7 is skipped when "A" is saved again at 7, but written
        // at revision 8, under the name "B", or if the file has vanished from disk.
        const bool terrainChanged = mTerrainOnDisk != wanted || !ApplicationStorage::ExistsFile(files.terrain);
        // Collects the writes so that terrain and info are replaced together at Commit; an
        // exception before that skips the commit.
        FileReplacement replacement;
        if (terrainChanged) {
            ApplicationStorage::WriteAllBytes(replacement, files.terrain, Serialize(terrain->chunkStoreBuffers));
        }
        ApplicationStorage::WriteAllBytes(replacement, files.info, Serialize(info, terrain->terrainGenerator));
        replacement.Commit();

        // Recorded only after the commit. If anything above throws, the old value stays and the
        // next save still sees the terrain as changed.
        mTerrainOnDisk = wanted;
        Log::Info("Save Slot : [{}]{}", terrainChanged ? "Success" : "Failed-NotDirty", files.terrain);
        return true;
    } catch (const std::exception& error) {
        ReportWriteFailure("save", worldName, error);
        return false;
    }
}

// Runs after the world has been committed, so trouble with the picture cannot undo the save. Where
// nothing is drawn, as on a server without rendering, there is no picture to take.
void GameLogic::WriteThumbnail(const std::string& path) {
    if (!Renderer::IsDrawing()) {
        return;
    }
    // The capture camera does not see the menus' layer, so nothing has to be hidden or held still for it.
    const Node& eyes = VRManager::Instance()->centerEyeCam->GetNode();
    screenCaptureCam->GetNode().SetPose(eyes.Position(), eyes.Rotation());
    Guarded("the capture of a thumbnail", [&] {
        screenCaptureCam->Render();
        ApplicationStorage::WriteAllBytes(path, EncodeJpeg(screenCaptureCam->target->ReadPixels(), kThumbnailQuality));
    });
}

// Copies the live state into info just before it is written. Without a main player, the stored
// position and rotation stay as they were.
void GameLogic::SyncToProjectInfo() {
    if (mainPlayerLogic) {
        const Node& body = mainPlayerLogic->GetNode();
        info.playerPos = IsTableTopMode() ? terrain->target->Position() : body.Position();
        info.playerRot = IsTableTopMode() ? Quaternion::Identity() : body.LocalRotation();
        // Writes the body's pose into the record, so it must run before the lines below replace
        // that pose with the one chosen for info.
        SyncPlayerDataToProject(*mainPlayerLogic);
        // The record decides where the next load starts, and at the table top the body stands far beside the board.
        if (auto* record = MainPlayerRecord()) {
            record->position = info.playerPos;
            record->orientation = info.playerRot;
        }
    }
    info.worldTime = worldSimulation->worldTime;
    info.terrainSeed = terrain->seed;
}

void GameLogic::SyncPlayerDataToProject(const PlayerLogic& player) {
    const std::optional<Guid> guid = Guid::Parse(player.playerUID.Get());
    // With 1024 records present, a guest who already has one is still updated, a new guest is
    // turned away, and the main player gets a record regardless.
    const bool hasRoom = &player == mainPlayerLogic || info.playerData.Count() < kMostPlayerRecords;
    if (!guid || !(hasRoom || info.playerData.Contains(guid->ToString()))) {
        return;
    }
    // Indexing creates a missing record, which is why the identifier and the room are checked
    // first.
    BrickvaleNGProject::PlayerData& record = info.playerData[guid->ToString()];
    record.guid = *guid;
    record.position = player.GetNode().Position();
    record.orientation = player.GetNode().Rotation();
    record.materials = MaterialBelt();
}

// Writes an empty terrain store and a project: the given one, or, for null, a fresh one with a
// random seed.
bool GameLogic::CreateNew(const std::string& worldName, BrickvaleNGProject* newProject) {
    BrickvaleNGProject randomWorld;
    randomWorld.terrainSeed = SeededRandom::Shared().NextInt();
    try {
        const WorldFiles files = WorldFiles::Of(worldName);
        FileReplacement replacement;
        ApplicationStorage::WriteAllBytes(replacement, files.terrain, Serialize(ChunkStore()));
        ApplicationStorage::WriteAllBytes(replacement, files.info,
                                          Serialize(newProject ? *newProject : randomWorld, terrain->terrainGenerator));
        // The new world may bear the loaded world's name. Resetting before the commit makes the
        // next save write its terrain in full, even if the commit throws.
        mTerrainOnDisk.reset();
        replacement.Commit();
        // That of a world which this one replaces.
        ApplicationStorage::DeleteFile(files.thumbnail);
        return true;
    } catch (const std::exception& error) {
        ReportWriteFailure("create", worldName, error);
        return false;
    }
}

// Returns true only if the project was written in this call. False means either a failure or a
// question still open; a later write after the user agrees is not reported back.
bool GameLogic::SaveProjectOnly(const std::string& worldName, BrickvaleNGProject& project, bool forced) {
    try {
        const WorldFiles files = WorldFiles::Of(worldName);
        if (!forced && ApplicationStorage::ExistsFile(files.info)) {
            // Capturing by value copies the project too, so the answer may come after the caller's
            // object is gone. The repeated call passes forced as true and therefore does not ask
            // again.
            AskToOverwrite(worldName, [=, this]() mutable { SaveProjectOnly(worldName, project, true); });
            return false;
        }
        // A rename, which ends here, may have put another terrain file under the loaded world's name.
        mTerrainOnDisk.reset();
        ApplicationStorage::WriteAllBytes(files.info, Serialize(project, nullptr));
        return true;
    } catch (const std::exception& error) {
        ReportWriteFailure("create", worldName, error);
        return false;
    }
}

// Runs the action at once if the name is free, otherwise only after the user agrees.
void GameLogic::CheckWorldOverwrite(const std::string& worldName, Action saveAction) {
    if (WorldFiles::Exists(worldName)) {
        AskToOverwrite(worldName, std::move(saveAction));
    } else {
        saveAction();
    }
}

void GameLogic::DeleteSlot(const std::string& worldName, Action deleted) {
    if (!WorldFiles::Exists(worldName)) {
        return;
    }
    // mTerrainOnDisk can stay as it is: WriteWorld also checks that the terrain file exists, so a
    // deleted one is written again.
    const auto confirmed = [files = WorldFiles::Of(worldName), deleted = std::move(deleted)] {
        for (const std::string& path : {files.info, files.terrain, files.thumbnail}) {
            ApplicationStorage::DeleteFile(path);
        }
        if (deleted) {
            deleted();
        }
    };
    menuLogic->msgBox->Show(Localization::Format("REALLYDDELETE", worldName), confirmed, {}, true);
}

void GameLogic::AskToOverwrite(const std::string& worldName, Action confirmed) {
    menuLogic->msgBox->Show(fmt::format("Existing world '{}' will be overwritten. Proceed?", worldName),
                            std::move(confirmed), {}, true);
}

void GameLogic::ReportWriteFailure(std::string_view verb, const std::string& worldName, const std::exception& error) {
    Log::Error("Couldn't {} '{}': {}", verb, worldName, error.what());
    // A dedicated server has nobody to close a message box, so there the log entry has to do.
    if (!isDedicatedServer) {
        menuLogic->msgBox->Show(
            fmt::format("Couldn't {} '{}'. Maybe access is denied? Try to save to a new file", verb, worldName));
    }
}

} // namespace Brickvale
