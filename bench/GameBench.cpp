#include "BenchSupport.h"
#include "TerrainStreams.h"
#include "content/scenes/GameScene.h"
#include "engine/core/Application.h"
#include "engine/core/FreeMemory.h"
#include "engine/input/Input.h"
#include "engine/network/Message.h"
#include "engine/network/NetCodec.h"
#include "engine/render/Renderer.h"
#include "net/BrickvaleNetManager.h"
#include "net/GameMessages.h"
#include "presentation/ScreenFade.h"
#include "session/PlayerLogic.h"
#include "support/Sandbox.h"
#include "world/terrain/ChunkTerrain.h"

#include <malloc.h>
#include <unistd.h>

#include <ctime>
#include <fstream>

using namespace Brickvale;
using namespace Engine;

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kRange = 10;
/// Above the highest mountains.
constexpr float kFlightHeight = 200;

double ThreadMilliseconds() {
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
}

double HeapMebibytes() {
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<double>(heap.uordblks + heap.hblkhd) / (1 << 20);
}

double ResidentMebibytes() {
    double size = 0;
    double residentPages = 0;
    std::ifstream("/proc/self/statm") >> size >> residentPages;
    return residentPages * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

/// Set up as the game's program sets up its memory.
class LikeTheProgram {
public:
    LikeTheProgram() { ReturnLargeBlocksAtOnce(); }
};

/// The whole game with its default options, at the main menu of an empty data folder.
class BenchGame : QuietLog, LikeTheProgram, Testing::Sandbox {
public:
    explicit BenchGame(WindowBackend backend)
        : hub(BuildGame(app, {.deployment = Deployment::FromEnvironment(), .window = {.backend = backend}})) {
        StepUntil([this] { return hub.IsMainMenu(); });
    }

    /// In real time, as fades and loading are.
    void StepUntil(const std::function<bool()>& done) {
        Clock::time_point last = Clock::now();
        do {
            const Clock::time_point before = std::exchange(last, Clock::now());
            app.Step(std::chrono::duration<float>(last - before).count());
        } while (!done() || ScreenFade::Instance()->CurrentAlpha() > 0);
    }

    /// Until the biome world of seed 3 is on the screen, and the fade is over.
    void StartNewWorld() {
        hub.GotoPlayerLobby();
        BrickvaleNGProject project;
        project.terrainGeneratorIndex = static_cast<int>(TerrainGenerationType::TG_Biome);
        project.terrainSeed = 3;
        hub.CreateNew("Bench", &project);
        app.Step(kFrameSeconds);
        hub.LoadSlot("Bench");
        StepUntil([this] { return hub.InGame(); });
    }

    void TakeOff() {
        PlayerLogic& player = *hub.mainPlayerLogic;
        player.flyModeFlag = true;
        player.SetPositionDirect(Vector3::Up() * kFlightHeight, Quaternion::FromEuler(0, 30, 0));
        GetDevice<Input>().SendKey(Key::W, true);
    }

    float DistanceFlown() const { return hub.terrain->Get2DDistanceFromTarget({}); }
    bool IsInWorld() const { return hub.InGame() && hub.terrain->visibilityRange == kRange; }

    Application app;
    GameLogic& hub;
};

void LaunchToMainMenu(benchmark::State& state) {
    std::optional<BenchGame> game;
    for (auto _ : state) {
        game.emplace(WindowBackend::Offscreen);
    }
}

void StartNewWorld(benchmark::State& state) {
    BenchGame game(WindowBackend::Offscreen);
    for (auto _ : state) {
        game.StartNewWorld();
    }
    Check(state, game.IsInWorld() && !game.hub.terrain->IsLoading(), "the world is not all there");
}

/// The main thread's work in a frame that draws nothing.
void GameFrameStanding(benchmark::State& state) {
    BenchGame game(WindowBackend::None);
    game.StartNewWorld();
    game.StepUntil([&] { return game.hub.mainPlayerLogic->IsGrounded(); });
    for (auto _ : state) {
        game.app.Step(kFrameSeconds);
    }
    Check(state, game.IsInWorld(), "the player is not in the world");
}

/// The same in flight, at 60 frames a second so that the background work keeps its real pace. A frame's elapsed time
/// includes its waits for the thread pool, and so depends on what else the machine is doing.
void GameFrameFlying(benchmark::State& state) {
    BenchGame game(WindowBackend::None);
    game.StartNewWorld();
    game.TakeOff();
    double worstElapsed = 0;
    double worstCpu = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const double cpuAtStart = ThreadMilliseconds();
        game.app.Step(kFrameSeconds);
        const std::chrono::duration<double> elapsed = Clock::now() - start;
        worstCpu = std::max(worstCpu, ThreadMilliseconds() - cpuAtStart);
        worstElapsed = std::max(worstElapsed, elapsed.count() * 1e3);
        state.SetIterationTime(elapsed.count());
        std::this_thread::sleep_until(start + std::chrono::duration<float>(kFrameSeconds));
    }
    state.counters["worst_ms"] = worstElapsed;
    state.counters["worst_cpu_ms"] = worstCpu;
    Check(state, game.IsInWorld() && game.DistanceFlown() > 90, "the player did not get far");
}

/// Takes a host's level out of its message as a guest does: either into the game, which reads it aside from the
/// frames where it stands in the message, or, as the guest once did, copied and read at once on the main thread.
void Receive(GameLogic& hub, const PackedMessage& message, bool aside) {
    NetReader reader(message);
    reader.ReadByte();
    const auto level = NetRead<BrickvaleNetwork::LevelLoadedMessage>(reader);
    if (aside) {
        BrickvaleNetManager::Instance()->LevelDataReceived.Raise(level.infoData, level.streamData);
    } else {
        MemoryStream projectInfo = MemoryStream::ReadOnly(ToBytes(level.infoData.Span()));
        MemoryStream terrainData = MemoryStream::ReadOnly(ToBytes(level.streamData.Span()));
        hub.LoadTerrainFromStream(projectInfo, terrainData);
    }
}

/// A host's level of that many chunks with the largest records there are, received in the lobby until the player
/// stands in it. The longest times that the main thread spent in one piece: `receive_ms` in taking the level in,
/// `to_records_ms` in that or in a frame until the terrain holds the level's records, and `worst_ms` in any of these or
/// a later frame, which fills the land round the player.
void LoadLargestLevelFromAHost(benchmark::State& state, bool aside) {
    BenchGame game(WindowBackend::None);
    BrickvaleNGProject project;
    project.terrainGeneratorIndex = static_cast<int>(TerrainGenerationType::TG_Biome);
    project.terrainSeed = 3;
    MemoryStream info;
    project.Save(info);
    const auto records = static_cast<int>(state.range(0));
    const PackedMessage message = PackMessage(
        BrickvaleNetwork::LevelLoadedMessage{.infoData = info.TakeData(), .streamData = LargestRecordsStream(records)});
    const auto timed = [](double& worst, const std::function<void()>& work) {
        const Clock::time_point start = Clock::now();
        work();
        worst = std::max(worst, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    };
    double receive = 0;
    double toRecords = 0;
    double worst = 0;
    for (auto _ : state) {
        game.hub.GotoPlayerLobby();
        game.app.Step(kFrameSeconds);
        timed(receive, [&] { Receive(game.hub, message, aside); });
        toRecords = receive;
        while (!game.hub.InGame() || ScreenFade::Instance()->CurrentAlpha() > 0) {
            const bool hadRecords = std::cmp_equal(game.hub.terrain->chunkStoreBuffers.Count(), records);
            timed(hadRecords ? worst : toRecords, [&] { game.app.Step(kFrameSeconds); });
        }
    }
    state.counters["receive_ms"] = receive;
    state.counters["to_records_ms"] = toRecords;
    state.counters["worst_ms"] = std::max(worst, toRecords);
    state.counters["level_MB"] = static_cast<double>(message->size()) / 1e6;
    Check(state, game.IsInWorld() && std::cmp_equal(game.hub.terrain->chunkStoreBuffers.Count(), records),
          "the level did not load");
}

/// Resident memory over the distance of a 30-minute flight. Run it alone, as it counts the whole process.
void MemoryInFlight(benchmark::State& state) {
    constexpr int kMinutes = 30;
    constexpr int kHopsPerMinute = 10;
    constexpr float kHopSeconds = 60.0f / kHopsPerMinute;

    BenchGame game(WindowBackend::Offscreen);
    game.StartNewWorld();
    state.counters["start_MiB"] = ResidentMebibytes();
    game.TakeOff();
    GetDevice<Renderer>().drawsEveryFrame = false;
    PlayerLogic& player = *game.hub.mainPlayerLogic;
    for (auto _ : state) {
        for (int hop = 0; hop < kMinutes * kHopsPerMinute; ++hop) {
            const Node& body = player.GetNode();
            player.SetPositionDirect(body.Position() + body.Forward() * (player.speed * kHopSeconds));
            game.app.Step(kFrameSeconds);
            game.hub.terrain->FinishPipelineDirect();
            GetDevice<Renderer>().Capture();

            double& peak = state.counters[fmt::format("to_{}min_MiB", (hop / (10 * kHopsPerMinute) + 1) * 10)].value;
            peak = std::max(peak, ResidentMebibytes());
        }
    }
    state.counters["heap_MiB"] = HeapMebibytes();
    Check(state, game.IsInWorld() && game.DistanceFlown() > 8000, "the player did not get far");
}

/// None, one of 16 MB and one of 64 MB, once each.
void LevelsOfHosts(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(0)->Arg(10'000)->Arg(40'000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(LaunchToMainMenu)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(StartNewWorld)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(GameFrameStanding)->Name("GameFrame/Standing")->Iterations(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(GameFrameFlying)->Name("GameFrame/Flying")->Iterations(1200)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadLargestLevelFromAHost, OnTheMainThread, false)->Apply(LevelsOfHosts);
BENCHMARK_CAPTURE(LoadLargestLevelFromAHost, Aside, true)->Apply(LevelsOfHosts);
BENCHMARK(MemoryInFlight)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
