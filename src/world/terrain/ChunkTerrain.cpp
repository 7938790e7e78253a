#include "world/terrain/ChunkTerrain.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/ShaderValues.h"
#include "world/chunk/ChunkCells.h"
#include "world/generators/TerrainGenBase.h"
#include "world/materials/Materials.h"
#include "world/terrain/CircuitSimulation.h"
#include "world/terrain/TerrainPipeline.h"
#include "world/terrain/TerrainWorkers.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace Brickvale {

using namespace Engine;

namespace {

constexpr int64_t kHalfWorld = ChunkTerrain::kMaxWorldChunkCountPerDimension / 2;

/// Milliseconds; the most that `FinishPipeline` works in a frame, however long the rest of the frame takes.
constexpr float kLongestLoadingSlice = 50;
/// How much longer than the rest of the frame the slice of `FinishPipeline` is at least: loading keeps three quarters
/// of each frame, so that a world is not entered much later where drawing takes long.
constexpr float kLoadingShareOfFrame = 3;

/// How long the loading screen's routine waits before it looks again, when all that is left is work on the pool.
constexpr std::chrono::microseconds kPoolWait{250};

/// Beyond each of these, times the bias, the level of detail rises by one.
constexpr std::array<float, 3> kLodDistances{48, 64, 96};

/// Beyond each of these, times the bias, a cell of the far mesh stands for twice as many blocks a side, so that it
/// looks about as large on the screen as the far mesh does where it takes over from the near one. The last comes a
/// little sooner, since from there on the fog hides most of the land.
constexpr std::array<float, 2> kFarMeshDistances{128, 224};

/// How far a chunk may stray past one of those distances before its far mesh is built again, so that a target that
/// moves to and fro across it does not have the chunk rebuilt each time.
constexpr float kFarMeshLeeway = 16;

} // namespace

ChunkTerrain::ChunkTerrain() = default;
ChunkTerrain::~ChunkTerrain() = default;

int64_t ChunkTerrain::GetIndexByChunkCoord(int chunkX, int chunkZ) {
    if (std::min(chunkX, chunkZ) < -kHalfWorld || std::max(chunkX, chunkZ) >= kHalfWorld) {
        return kNoChunk;
    }
    return kHalfWorld + chunkX + kMaxWorldChunkCountPerDimension * (kHalfWorld + chunkZ);
}

int64_t ChunkTerrain::GetIndexByPosition(Vector3 position) {
    return GetIndexByChunkCoord(ChunkCells::ChunkStepOf(FloorToInt(position.x)),
                                ChunkCells::ChunkStepOf(FloorToInt(position.z)));
}

Vector2Int ChunkTerrain::GetChunkCoordByIndex(int64_t index) {
    return {static_cast<int32_t>(index % kMaxWorldChunkCountPerDimension - kHalfWorld),
            static_cast<int32_t>(index / kMaxWorldChunkCountPerDimension - kHalfWorld)};
}

void ChunkTerrain::OnCreate() {
    SetDisableLOD(false);
    Log::Info("Start Terrain Init");
    Init();
}

void ChunkTerrain::Init() {
    if (!target) {
        target = Camera::Main() ? Camera::Main()->GetNode() : GetNode();
    }
    Clear();
    CreatePipeline();
    if (terrainGenerator) {
        terrainGenerator->Init(*this);
    }
}

void ChunkTerrain::CreatePipeline() {
    if (!materials->Compiled()) {
        materials->Compile();
    }
    // The workers stand on the pipeline; `Clear` has stopped them.
    mWorkers.reset();
    mPipeline = std::make_unique<TerrainPipeline>(*this);
}

void ChunkTerrain::Clear() {
    Log::Info("Clear Terrain");
    // What the workers finished is dropped with the chunks.
    if (mWorkers) {
        mWorkers->Shutdown();
        mWorkers->ClearLog();
    }
    if (mPipeline) {
        mPipeline->Clear();
    }
    if (electricGraph) {
        electricGraph->Clear();
    }
    chunkStoreBuffers.Clear();
    // Its chunks are gone.
    visibleChunks.clear();
    volatileMode = false;
}

void ChunkTerrain::OnUpdate() {
    BuildStep();
}

/// The build job reads the block types, so it must not outlast them.
void ChunkTerrain::OnDestroy() {
    if (mWorkers) {
        mWorkers->Shutdown();
    }
    if (mPipeline) {
        mPipeline->CancelBuild();
    }
}

void ChunkTerrain::SetDisableLOD(bool disable) {
    if (disable != std::exchange(mDisableLOD, disable)) {
        Log::Info("LOD Disabled : {}", disable ? "True" : "False");
    }
}

void ChunkTerrain::SetStopped(bool stopped) {
    mStopped = stopped;
    Log::Info("Terrain Update : {}", stopped ? "STOPPED" : "RUNNING");
}

TerrainPipeline& ChunkTerrain::Pipeline() {
    // A terrain whose node has never been active has had no `OnCreate`.
    if (!mPipeline) {
        CreatePipeline();
    }
    return *mPipeline;
}

void ChunkTerrain::UpdateInternal(bool waitForBuild) {
    static const ShaderProperty kSunLight("_SunLight");
    ShaderGlobals().SetColor(kSunLight, SkyColor * ambientIntensity);
    visibilityRange = std::clamp(visibilityRange, 1, kMaxVisibilityRange);
    if (HasWorkers()) {
        mWorkers->Step(waitForBuild);
    } else {
        Pipeline().Step(waitForBuild);
    }
}

void ChunkTerrain::FinishFilling() {
    if (mPipeline) {
        mPipeline->FinishFilling();
    }
}

void ChunkTerrain::FinishPipelineDirect() {
    do {
        UpdateInternal(true);
    } while (target && !IsSettled());
}

bool ChunkTerrain::IsSettled() {
    return HasWorkers() ? !IsLoading() && !Pipeline().HasWantedArea() : Pipeline().IsSettled();
}

void ChunkTerrain::FinishPipeline(std::function<void()> done, Component* runner) {
    (runner ? runner : this)->StartRoutine(FinishPipelineOverFrames(std::move(done)));
}

/// Short steps, taken by the loading screen alone, while this lives, and the usual ones again afterwards, whichever way
/// the routine that holds it ends.
class ChunkTerrain::ShortSteps {
public:
    explicit ShortSteps(ChunkTerrain& terrain) : mTerrain(&terrain) {
        terrain.Pipeline().HoldShortSteps(true);
        ++terrain.mLoadingScreens;
    }
    ShortSteps(const ShortSteps&) = delete;
    ~ShortSteps() {
        if (mTerrain) {
            mTerrain->Pipeline().HoldShortSteps(false);
            --mTerrain->mLoadingScreens;
        }
    }

private:
    Ref<ChunkTerrain> mTerrain;
};

Routine ChunkTerrain::FinishPipelineOverFrames(std::function<void()> done) {
    // The budget is work done within one frame, which the frame clock cannot measure.
    using Clock = std::chrono::steady_clock;
    const Ref<ChunkTerrain> self = this;
    const ShortSteps shortSteps(*this);

    const auto millisecondsBetween = [](Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration<float, std::milli>(to - from).count();
    };

    int mostWork = std::max(WorkItemCount(), 1);
    // The work still to do may grow as light spreads, but the progress shown never goes back.
    float progress = 0;
    Clock::time_point sliceStart = Clock::now();
    // Where the rest of a frame is long, as drawing without a graphics card is, so is the slice.
    float slice = perCycleLoadingTime;
    // The frame ends before a step that would likely take it past its slice.
    float longestStep = 0;
    while (target && !IsSettled()) {
        const Clock::time_point stepStart = Clock::now();
        UpdateInternal(true);
        const Clock::time_point stepEnd = Clock::now();
        longestStep = std::max(longestStep, millisecondsBetween(stepStart, stepEnd));
        if (!HasWorkers() && Pipeline().OnlyWaits()) {
            // Chunks are filled or meshed on the pool: their steps come at once when they are done.
            std::this_thread::sleep_for(kPoolWait);
        }
        if (millisecondsBetween(sliceStart, Clock::now()) + longestStep > slice) {
            mostWork = std::max(mostWork, WorkItemCount());
            progress = std::max(progress, 1 - static_cast<float>(WorkItemCount()) / static_cast<float>(mostWork));
            ChunkLoadingProgress.Raise(progress);
            const Clock::time_point yielded = Clock::now();
            co_await NextFrame();
            if (!self) {
                co_return;
            }
            sliceStart = Clock::now();
            slice = std::clamp(kLoadingShareOfFrame * millisecondsBetween(yielded, sliceStart), perCycleLoadingTime,
                               kLongestLoadingSlice);
        }
    }
    if (target) {
        ChunkLoadingProgress.Raise(1);
    }
    if (done) {
        done();
    }
    co_await NextFrame();
}

void ChunkTerrain::ForceAdditionalChunkLoad(int64_t index) {
    Pipeline().ForceLoad(index);
}

void ChunkTerrain::LoadForEditing(int64_t index) {
    Pipeline().LoadForEditing(index);
}

void ChunkTerrain::LoadForEditing(Vector3 position) {
    // A neighbour of the cell reacts, and looks at its own neighbours.
    constexpr float kReach = 2.0f;
    for (const float dz : {-kReach, kReach}) {
        for (const float dx : {-kReach, kReach}) {
            LoadForEditing(GetIndexByPosition(position + Vector3(dx, 0.0f, dz)));
        }
    }
}

bool ChunkTerrain::IsLoading() const {
    if (HasWorkers()) {
        return mWorkers->IsLoading();
    }
    return mPipeline && mPipeline->IsLoading();
}

int ChunkTerrain::WorkItemCount() const {
    if (HasWorkers()) {
        return mWorkers->WorkItemCount();
    }
    return mPipeline ? mPipeline->WorkItemCount() : 0;
}

int ChunkTerrain::MainItemCount() const {
    if (HasWorkers()) {
        return mWorkers->MainItemCount();
    }
    return mPipeline ? mPipeline->MainItemCount() : 0;
}

int ChunkTerrain::GetLODLevel(float distance) const {
    if (!useLOD || mDisableLOD) {
        return 0;
    }
    return static_cast<int>(
        std::ranges::count_if(kLodDistances, [&](float limit) { return distance > limit * lodBias; }));
}

int ChunkTerrain::GetFarMeshLevel(float distance, int current) const {
    const int coarsest = static_cast<int>(kFarMeshDistances.size()) + 1;
    if (!useLOD || mDisableLOD) {
        return 1;
    }
    const auto beyond = [&](float leeway) {
        return 1 + static_cast<int>(std::ranges::count_if(
                       kFarMeshDistances, [&](float limit) { return distance > limit * lodBias + leeway; }));
    };
    // Within the leeway of either of its own limits, the level that the mesh has stays.
    if (current >= 1 && current <= coarsest && beyond(kFarMeshLeeway) <= current &&
        beyond(-kFarMeshLeeway) >= current) {
        return current;
    }
    return beyond(0);
}

float ChunkTerrain::Get2DDistanceFromTarget(Vector3 position) const {
    return target ? Distance(position.XZ(), target->Position().XZ()) : 0;
}

} // namespace Brickvale
