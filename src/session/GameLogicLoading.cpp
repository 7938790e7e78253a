/*
 * Brings a world into the terrain from the files of a slot, from streams or from a level that has
 * been checked aside, and resets it. Each way takes the project first, since that names the
 * generator and seed, then places player and terrain target, clears the old chunks and loads the
 * new ones. OnTerrainLoaded shares the level with guests and leads into the game. Failures end in
 * AbandonLoad, which clears the half loaded world and goes back to a lobby.
 */
#include "engine/core/Application.h"
#include "engine/formats/FileStream.h"
#include "engine/formats/MemoryStream.h"
#include "input/vr/BoardManager.h"
#include "net/BrickvaleNetManager.h"
#include "presentation/ScreenFade.h"
#include "presentation/WorldSimulation.h"
#include "session/GameLogic.h"
#include "session/LevelCheck.h"
#include "session/OpenGround.h"
#include "session/PlayerLogic.h"
#include "session/WorldFiles.h"
#include "session/WorldObject.h"
#include "storage/ApplicationStorage.h"
#include "ui/BrickvaleMenuLogic.h"
#include "ui/FloatingMenuLogic.h"
#include "ui/MessageBox.h"
#include "world/generators/TerrainGenBase.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Engine;
using namespace KVCommon;

namespace Brickvale {

namespace {

/// Of a world that has no project information.
constexpr int32_t kDefaultSeed = 3;
/// Where a world that has been reset begins.
constexpr Vector3 kStartPosition{0.0f, 1.0f, 0.0f};
constexpr std::string_view kDamagedWorld = "Couldn't load the world. Its data is damaged.";

/// Files and hosts may name any place, or none.
void KeepInsideTheWorld(BrickvaleNGProject& project) {
    const BrickvaleNGProject defaults;
    // The test for finite numbers stands first, so no chunk index is ever worked out from a NaN.
    if (!IsFinite(project.playerPos) || ChunkTerrain::GetIndexByPosition(project.playerPos) == ChunkTerrain::kNoChunk) {
        project.playerPos = defaults.playerPos;
    }
    // A finite rotation keeps its direction and is only brought to unit length.
    project.playerRot = IsFinite(project.playerRot) ? Normalized(project.playerRot) : defaults.playerRot;
    if (!std::isfinite(project.worldTime)) {
        project.worldTime = defaults.worldTime;
    }
}

/// The screen stays dark afterwards, until the land round the player is there.
void LoadInTheDark(ScreenFade::Action load, bool noFade) {
    ScreenFade& fade = *ScreenFade::Instance();
    // Whoever loads this way must reach EndFade in the end, as OnTerrainLoaded does, or
    // ActivateScene on the way to a lobby.
    fade.autoFadeIn = false;
    fade.Do(std::move(load), noFade);
}

} // namespace

void GameLogic::LoadSlot(const std::string& worldName) {
    const auto load = [this, worldName] {
        menu->showMenu = false;
        LoadSlotInternal(worldName, false);
    };
    // Only a running game has changes to lose, so from the menus the load starts unasked.
    if (InGame()) {
        menuLogic->msgBox->Show(
            fmt::format("This will load world '{}'. Any unsaved changes will get lost. Proceed?", worldName), load, {},
            true);
    } else {
        load();
    }
}

void GameLogic::LoadSlotInternal(const std::string& worldName, bool noFade) {
    const auto load = [this, worldName](bool) {
        // Caught inside the action, because the fade may run it after LoadSlotInternal has
        // returned and its caller could no longer catch anything.
        try {
            LoadWorldFiles(worldName);
        } catch (const std::exception& error) {
            Log::Error("{}", error.what());
            Log::Error("[CRITICAL ERROR]");
            AbandonLoad(fmt::format("Couldn't load '{}'. Its files have been left as they are.", worldName));
        }
    };
    LoadInTheDark(load, noFade);
}

void GameLogic::LoadWorldFiles(const std::string& worldName) {
    const WorldFiles files = WorldFiles::Of(worldName);
    if (ApplicationStorage::ExistsFile(files.info)) {
        FileStream stream = ApplicationStorage::GetFile(files.info, FileMode::Open);
        ReadProject(stream);
    } else {
        info = {};
        info.terrainSeed = kDefaultSeed;
        // ReadProject would have chosen the generator; without a project file it has to be done
        // here.
        UseGenerator(info.terrainGeneratorIndex, info.terrainSeed);
    }
    PlaceAtProjectPose();
    // Set after the project has been read, since UseProject replaces the whole of info and would
    // wipe the name.
    info.worldNameTemp = worldName;
    terrain->filename = worldName;

    // Forgotten before the load and noted again only after LoadRLE has succeeded, so a failure
    // halfway leaves no claim that memory matches the file. The revision marks the state of the
    // chunk store that was read.
    mTerrainOnDisk.reset();
    ClearWorld(*terrain);
    if (ApplicationStorage::ExistsFile(files.terrain)) {
        FileStream stream = ApplicationStorage::GetFile(files.terrain, FileMode::Open);
        terrain->LoadRLE(stream);
        mTerrainOnDisk = TerrainOnDisk{worldName, terrain->chunkStoreBuffers.Revision()};
    } else {
        Log::Info("{} does not exist, so the world starts untouched", files.terrain);
        // With no terrain file there is nothing to load, so the closing step is called directly.
        OnTerrainLoaded();
    }
}

bool GameLogic::LoadTerrainFromStream(Stream& projectInfo, Stream& terrainData) {
    return LoadFromMemory([&] { ReadProject(projectInfo); }, [&] { terrain->LoadRLE(terrainData); });
}

bool GameLogic::LoadCheckedWorld(CheckedWorld world) {
    return LoadFromMemory([&] { UseProject(std::move(world.project)); },
                          [&] { terrain->LoadRecords(std::move(world.terrain)); });
}

void GameLogic::LoadLevel(LevelCheck& check) {
    CheckedWorld world;
    // Take is called inside the first step so that an exception from it is handled like any other
    // damaged world. The world is declared outside because the second step needs its terrain half.
    LoadFromMemory(
        [&] {
            world = check.Take();
            UseProject(std::move(world.project));
        },
        [&] { terrain->LoadRecords(std::move(world.terrain)); });
}

// The common frame for worlds that are already in memory. On a failure it returns false after
// AbandonLoad has cleared the world and changed the scene, so a caller must not go on as if the
// old world were still there.
bool GameLogic::LoadFromMemory(const std::function<void()>& readProject, const std::function<void()>& loadTerrain) {
    try {
        readProject();
        PlaceAtProjectPose();
        ClearWorld(*terrain);
        loadTerrain();
        return true;
    } catch (const std::exception& error) {
        Log::Error("{}", error.what());
        AbandonLoad(std::string(kDamagedWorld));
        return false;
    }
}

void GameLogic::ReadProject(Stream& stream) {
    UseProject(CheckedWorld::ReadProject(stream));
}

void GameLogic::UseProject(BrickvaleNGProject project) {
    info = std::move(project);
    SyncTerrainWithInfo();
    // Looked up after info has been replaced, so the record is the new project's. A player without
    // one, or whose record has no materials, keeps the present belt.
    if (const auto* record = MainPlayerRecord(); record && record->materials) {
        SetMaterialBelt(*record->materials);
    }
}

void GameLogic::SyncTerrainWithInfo() {
    if (const auto* record = MainPlayerRecord()) {
        // The player's own record wins over the project's pose: with (0, 1, 0) in the project and
        // (40, 12, 7) in the record, it is the latter. This comes before KeepInsideTheWorld, so
        // that the record's values are checked too.
        info.playerPos = record->position;
        info.playerRot = record->orientation;
    }
    KeepInsideTheWorld(info);
    UseGenerator(info.terrainGeneratorIndex, info.terrainSeed);
    terrain->target->SetPosition(info.playerPos);
    worldSimulation->worldTime = info.worldTime;
}

void GameLogic::UseGenerator(int generatorIndex, int32_t seed) {
    const auto generator = std::ranges::find(terrainGenerators, TerrainGenerators::GeneratorNodeName(generatorIndex),
                                             [](const auto& candidate) { return candidate->GetNode().name; });
    BV_ASSERT(generator != terrainGenerators.end());
    // Filling still under way uses the old generator and seed, so it has to end before either is
    // exchanged. Init comes last, as it is handed the terrain with its new seed.
    terrain->FinishFilling();
    terrain->terrainGenerator = *generator;
    terrain->seed = seed;
    terrain->terrainGenerator->Init(*terrain);
}

// Null without a main player or without a record of that player. The pointer leads into
// info.playerData, so it must not be kept once info is assigned anew.
BrickvaleNGProject::PlayerData* GameLogic::MainPlayerRecord() {
    return mainPlayerLogic ? info.playerData.Find(mainPlayerLogic->playerUID) : nullptr;
}

void GameLogic::PlaceAtProjectPose() {
    // The player too, since the terrain's target follows them while the chunks load.
    if (mainPlayerLogic) {
        mainPlayerLogic->SetPositionDirect(info.playerPos, info.playerRot);
    }
    terrain->target->SetPose(info.playerPos, info.playerRot);
    boardManager->lastTerrainTarget = info.playerPos;
}

void GameLogic::OnTerrainLoaded() {
    Log::Info("World loaded : {}", info.worldNameTemp);
    // Guests are sent the level before the host waits for its own terrain.
    if (IsNetworkServer()) {
        BrickvaleNetManager& network = *BrickvaleNetManager::Instance();
        network.Server().SendToAll(network.GetLevelDataMessage());
    }
    WhenTerrainIsReady([this] {
        if (info.IsValid()) {
            terrain->target->SetPose(info.playerPos, info.playerRot);
        }
        // A saved pose is kept as it is. Open ground is looked for only if the player has no
        // record here or stands at the start of a reset world. The exact comparison works because
        // ResetWorld assigns this very constant.
        if (!MainPlayerRecord() || info.playerPos == kStartPosition) {
            terrain->target->SetPosition(NearestOpenGround(*terrain, terrain->target->Position()));
        }
        ResetPlayerPosition();
        // A player who is in the game already only needs the picture back. Otherwise GotoGame
        // follows without a fade, as the screen is dark already, and its last step brings the
        // picture back.
        if (InGame()) {
            EndFade();
        } else {
            GotoGame(true);
        }
    });
}

void GameLogic::AbandonLoad(const std::string& message) {
    // Without a name, what was half loaded can never be saved over the world's files.
    info = {};
    ClearWorld(*terrain);
    if (isDedicatedServer) {
        Log::Error("{}", message);
        // There is nobody to read a message box on a dedicated server, so the process ends with a
        // failure code.
        Application::Current().RequestQuit(EXIT_FAILURE);
        return;
    }
    // An owner with a player returns to the lobby with the session intact. A guest, or a start
    // without a player, goes to the main menu, which also ends the network.
    if (IsGameOwner() && mainPlayerLogic) {
        GotoPlayerLobby();
    } else {
        GotoMain(true);
    }
    menuLogic->msgBox->Show(message);
}

void GameLogic::ResetWorld(bool noUI) {
    if (!noUI) {
        const auto confirmed = [this] {
            // Once confirmed, the method calls itself with noUI set. The notice is given to the
            // fade after the reset, so it isn't shown before that has been handed over.
            ResetWorld(true);
            ScreenFade::Instance()->Do([this](bool) { ShowNotification("World has been reset."); }, false);
        };
        menuLogic->msgBox->Show("This will reset the world. Any unsaved changes will get lost. Proceed?", confirmed, {},
                                true);
        return;
    }

    const auto reset = [this](bool) {
        Log::Info("Reset World");
        worldSimulation->Reset();
        worldSimulation->worldTime = 0.0;
        // Recorded in the project, or guests and the next load would generate other land under the same edits.
        info.terrainGeneratorIndex = TerrainGenerators::GeneratorIndexOfNode(mStartTerrainGen->GetNode().name);
        UseGenerator(info.terrainGeneratorIndex, terrain->seed);
        ClearWorld(*terrain);
        // Assigned before OnTerrainLoaded, which knows a reset world by this position and then
        // looks for open ground near it.
        info.playerPos = kStartPosition;
        PlaceAtProjectPose();
        OnTerrainLoaded();
    };
    LoadInTheDark(reset, false);
}

} // namespace Brickvale
