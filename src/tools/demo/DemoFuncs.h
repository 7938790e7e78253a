#pragma once

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/input/Key.h"
#include "session/GameLogic.h"

#include <memory>
#include <string>
#include <vector>

namespace KVCommon {
class CameraPath;
struct BinaryDataContainer;
} // namespace KVCommon

namespace Brickvale {

class ChunkTerrain;
class PlayerRecorder;

/// One stop of the showcase.
struct SceneCombination {
    /// A label; nothing reads it.
    std::string sceneName;
    /// Its level, its recordings and the node that it flies feed the stop. May be none.
    Engine::Ref<KVCommon::CameraPath> camPath;
    /// In-game minutes.
    float skyTime = 0;
    /// In-game minutes a real second.
    float skyTimeMulti = 1;
};

/// Steps a show through its combinations, each a fly-through over a level with recorded players and a time of day, on
/// keys or the gamepad's bumpers. It keeps no timer: the stops change only on input. Main thread only.
class DemoFuncs final : public Engine::Component {
public:
    static inline DemoFuncs* instance = nullptr;

    Engine::Key NextKey = Engine::Key::N;
    Engine::Key ResetKey = Engine::Key::R;
    Engine::Key GuiKey = Engine::Key::H;
    Engine::Key PlaybackKey = Engine::Key::P;
    /// In show order.
    std::vector<SceneCombination> scenePaths;
    /// Of the combination applied last; -1 before the first.
    int activeIndex = -1;
    /// The first combination shown; any number, taken round the list.
    int startIndex = 0;
    Engine::Ref<KVCommon::CameraPath> oldCamPath;
    Engine::Ref<ChunkTerrain> terrain;
    /// Those of the present combination; empty slots are skipped.
    std::vector<std::shared_ptr<const KVCommon::BinaryDataContainer>> recordedPlayback;
    /// A player with a `PlayerRecorder`, made under the hub's game scene for each recording.
    Engine::Template demoPlayerPrefab;
    std::vector<Engine::Ref<PlayerRecorder>> spawnedRecorder;

    ~DemoFuncs() override;

    /// Replaces the replays with new ones of `recordedPlayback`.
    void Playback() { StartReplays(true); }
    /// The next combination, and the first after the last.
    void Next();
    /// The present combination again, from its start; nothing before the first.
    void Reset();
    void Apply(const SceneCombination& sc);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    void StartReplays(bool autostart);
    /// False, with the reason logged, if the level could not be read.
    bool LoadLevel(const KVCommon::CameraPath& path);
    void SwitchPath(KVCommon::CameraPath* path);
    void OnGameModeChanged(GameLogic::GameMode mode);
};

} // namespace Brickvale
