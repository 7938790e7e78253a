/*
 * Runs a show of prepared scenes on key or gamepad input. `Next` and `Reset` pick an entry of
 * `scenePaths` and hand it to `Apply`, which takes over its recordings, starts the replays, loads
 * the level, sets the sky and at last switches the camera path. If the game isn't ready for
 * replays, `OnGameModeChanged` starts them on entering it, so `recordedPlayback` and
 * `spawnedRecorder` carry state between the two.
 */
#include "tools/demo/DemoFuncs.h"

#include "engine/core/Application.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/LensFlare.h"
#include "foundation/BinaryDataContainer.h"
#include "input/InputSimplifier.h"
#include "input/vr/VRManager.h"
#include "online/gallery/WorldPackage.h"
#include "presentation/CameraPath.h"
#include "presentation/LensFlareSync.h"
#include "presentation/WorldSimulation.h"
#include "session/PlayerRecorder.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Engine;

namespace Brickvale {

namespace {

bool Triggered(KVInputIdentifier button) {
    const InputSimplifier* hub = InputSimplifier::Instance();
    return hub && hub->allInput.Button(button).isTriggered;
}

} // namespace

DemoFuncs::~DemoFuncs() {
    if (instance == this) {
        instance = nullptr;
    }
}

void DemoFuncs::OnCreate() {
    instance = this;
}

void DemoFuncs::OnStart() {
    // The hub is looked up only here; if there is none at this point, mode changes do not reach
    // this component.
    if (GameLogic* hub = GameLogic::Instance()) {
        hub->GameModeChanged.Subscribe(*this, [this](GameLogic::GameMode mode) { OnGameModeChanged(mode); });
    }
}

void DemoFuncs::OnUpdate() {
    const Input* input = FindDevice<Input>();
    // Without an input device the gamepad buttons are not asked for either.
    if (!input) {
        return;
    }
    if (input->WasPressed(PlaybackKey)) {
        // Restarts the replays alone; level, sky and camera path go on as they are.
        Playback();
    }
    if (input->WasPressed(NextKey) || Triggered(KVInputIdentifier::RightBumper)) {
        Next();
    }
    if (input->WasPressed(GuiKey) || Triggered(KVInputIdentifier::LeftStickButton)) {
        const GameLogic* hub = GameLogic::Instance();
        if (hub && hub->uiCanvas) {
            hub->uiCanvas->SetActive(!hub->uiCanvas->IsActive());
        }
    }
    if (input->WasPressed(ResetKey) || Triggered(KVInputIdentifier::LeftBumper)) {
        Reset();
    }
}

void DemoFuncs::Next() {
    if (scenePaths.empty()) {
        return;
    }
    const int count = static_cast<int>(scenePaths.size());
    // -1 means that nothing was shown yet, so the start index is used as it is. With 3 entries,
    // index 2 leads to 3 and wraps to 0, and a start index of -1 becomes 2. The index is stored
    // before `Apply`, so after a level that fails to load, `Next` still moves on and `Reset` tries
    // the same one again.
    const int next = activeIndex == -1 ? startIndex : activeIndex + 1;
    // Taken round into the list, also for a start index below zero.
    activeIndex = (next % count + count) % count;
    Apply(scenePaths[activeIndex]);
}

void DemoFuncs::Reset() {
    // Both members are public and can change between calls, so the index is checked against the
    // list each time.
    if (!scenePaths.empty() && activeIndex >= 0 && activeIndex < static_cast<int>(scenePaths.size())) {
        Apply(scenePaths[activeIndex]);
    }
}

void DemoFuncs::Apply(const SceneCombination& sc) {
    KVCommon::CameraPath* path = sc.camPath.Get();
    // A stop without a path empties the list, so `StartReplays` then only removes the old players.
    recordedPlayback = path ? path->recordedPlayback : decltype(recordedPlayback){};
    StartReplays(true);
    // A path without level data keeps the terrain that is there. On a failed load the sky and the
    // camera path stay as they were, though the replays have already been replaced.
    if (path && path->levelData && !LoadLevel(*path)) {
        return;
    }
    if (LensFlareSync* flare = LensFlareSync::Instance()) {
        flare->LensFlare().occlusion = true;
    }
    const GameLogic* hub = GameLogic::Instance();
    if (hub && hub->worldSimulation) {
        hub->worldSimulation->worldTime = sc.skyTime;
        hub->worldSimulation->timeScale = sc.skyTimeMulti;
    }
    SwitchPath(path);
}

bool DemoFuncs::LoadLevel(const KVCommon::CameraPath& path) {
    try {
        // The caller has checked `levelData`. Unpacking comes before the look at the hub, so
        // damaged data is reported even without one.
        WorldPackage level = WorldPackage::Unpack(path.levelData->mSerializedData);
        GameLogic* hub = GameLogic::Instance();
        if (hub && !hub->LoadTerrainFromStream(level.projectInfo, level.terrain)) {
            Log::Error("The demo's level of {} could not be loaded", path.GetNode().name);
            return false;
        }
        // Having no hub counts as success, and `Apply` goes on to the sky and the path.
        return true;
    } catch (const DataError& error) {
        Log::Error("The demo's level of {} is damaged: {}", path.GetNode().name, error.what());
        return false;
    }
}

void DemoFuncs::SwitchPath(KVCommon::CameraPath* path) {
    // When the same path is applied again it is not switched off and on; setting `phase` to 0
    // below is what starts it over.
    if (oldCamPath && oldCamPath.Get() != path) {
        oldCamPath->SetEnabled(false);
        oldCamPath->GetNode().SetActive(false);
        if (oldCamPath->pathObject) {
            oldCamPath->pathObject->SetActive(false);
        }
    }
    if (path) {
        path->SetEnabled(true);
        path->GetNode().SetActive(true);
        if (path->pathObject) {
            // Only a path with an object of its own turns off the rig's centre-eye camera; other
            // paths leave that camera alone.
            if (VRManager* rig = VRManager::Instance(); rig && rig->centerEyeCam) {
                rig->centerEyeCam->SetEnabled(false);
            }
            path->pathObject->SetActive(true);
        }
        path->phase = 0;
    }
    // Set last, as the code above still needs the former path. A null path leaves none active.
    oldCamPath = path;
}

void DemoFuncs::StartReplays(bool autostart) {
    for (const Ref<PlayerRecorder>& recorder : spawnedRecorder) {
        if (recorder) {
            recorder->GetNode().DestroyNow();
        }
    }
    // Cleared before the early return below, because `OnGameModeChanged` takes an empty list as
    // the sign that replays are still to be started.
    spawnedRecorder.clear();
    const GameLogic* hub = GameLogic::Instance();
    // A replay is a player of this peer, and would be taken for the main one while there is none. The replays start
    // when the game is entered.
    if (!hub || !hub->gameScene || !hub->mainPlayerLogic || !demoPlayerPrefab) {
        return;
    }
    for (const auto& recording : recordedPlayback) {
        if (!recording) {
            continue;
        }
        Node& player = hub->gameScene->Instantiate(demoPlayerPrefab);
        PlayerRecorder* recorder = player.GetComponent<PlayerRecorder>();
        if (!recorder) {
            Log::Error("The demo's player has no recorder");
            player.DestroyNow();
            // Each recording uses the same prefab, so the next ones would fail in the same way.
            return;
        }
        // Handed over before `Play`, so that the recording is in place when playback starts.
        recorder->playbackData = recording;
        recorder->Play();
        spawnedRecorder.emplace_back(*recorder);
        // Playback starts with or without `autostart`, which decides only about `mainInstance`.
        // Each pass overwrites it, so the last player made remains.
        if (autostart) {
            PlayerRecorder::mainInstance = *recorder;
        }
    }
}

void DemoFuncs::OnGameModeChanged(GameLogic::GameMode mode) {
    // Covers a stop applied before the main player existed, when `StartReplays` returned early.
    // Replays that are already there are not doubled.
    if (mode == GameLogic::GameMode::InGame && spawnedRecorder.empty()) {
        StartReplays(true);
    }
    // The rest needs a valid stop whose path has an object, since the sky's speed comes from the
    // one and the terrain's target is hung on the other.
    if (mode != GameLogic::GameMode::InGame || !oldCamPath || scenePaths.empty() || !oldCamPath->pathObject ||
        activeIndex < 0 || activeIndex >= static_cast<int>(scenePaths.size())) {
        return;
    }
    const GameLogic* hub = GameLogic::Instance();
    if (hub && hub->worldSimulation) {
        hub->worldSimulation->timeScale = scenePaths[activeIndex].skyTimeMulti;
    }
    if (terrain && terrain->target) {
        // The parent comes first: the local position of zero then puts the target right at the
        // path's object, which it follows from there on.
        terrain->target->SetParent(*oldCamPath->pathObject);
        terrain->target->SetLocalPosition({});
    }
}

} // namespace Brickvale
