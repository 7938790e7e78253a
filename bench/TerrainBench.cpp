/*
 * Times the terrain's work from a single column up to whole areas: generating, lighting, meshing,
 * streaming, editing, saving and loading, and also how much heap the land takes. BenchWorld owns
 * an application with one terrain and a target; moving the target and finishing the pipeline gives
 * a benchmark its land. Preparation inside a loop is kept out of the result by pausing the timer.
 * Every benchmark also checks what it produced, so that a run which skipped its work does not pass
 * as a fast one.
 */
#include "BenchSupport.h"
#include "TerrainStreams.h"
#include "content/biomes/TerrainBuilder.h"
#include "content/blocks/BlockCatalogue.h"
#include "engine/core/Application.h"
#include "engine/formats/MemoryStream.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "world/generators/TerrainGenBase.h"
#include "world/terrain/ChunkBuildJob.h"
#include "world/terrain/ChunkTerrain.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>

using namespace Brickvale;
using namespace Engine;

namespace {

constexpr uint32_t kLamp = 89;
constexpr int kRange = 10;
// Loaded and shown differ by 64 chunks, which are in the map but have no mesh. The checks compare
// with both numbers exactly, so a change to the loading range or its shape needs new values here.
constexpr size_t kLoadedAtRange10 = 249;
constexpr size_t kShownAtRange10 = 185;
constexpr int kEditedChunks = 1000;

/// The biome world of seed 3.
class BenchWorld : QuietLog {
public:
    // Range and seed are set before Init, which is handed the terrain that holds them.
    explicit BenchWorld(int range) {
        terrain.target = root.AddChild("Target");
        terrain.visibilityRange = range;
        terrain.seed = 3;
        terrain.terrainGenerator->Init(terrain);
    }

    // Callers count or edit chunks straight after this, so the pipeline is run to its end here and
    // not left to later frames.
    void MoveTo(Vector3 position) {
        terrain.target->SetLocalPosition(position);
        terrain.FinishPipelineDirect();
    }

    /// Places far enough apart to lie in different biomes.
    void MoveToSample(int64_t sample) {
        // 64 and 7 share no factor, so the places repeat only after 448 samples. Sample 65 gives x
        // = 1 * 336 and z = 2 * 400.
        MoveTo({static_cast<float>(sample % 64) * 336, 0, static_cast<float>(sample % 7) * 400});
    }

    // Needs the target's chunk to be loaded, so call it after a move.
    Chunk3D& TargetChunk() const { return *terrain.GetChunkByPos(terrain.target->Position()); }

    size_t ShownChunks() const {
        return std::ranges::count_if(terrain.chunkHashMap, [](const auto& entry) { return entry.second->hasMesh; });
    }

    /// Builds a small tower in a chunk.
    void Edit(Vector3 position) {
        // The remainders by 4 and by 3 pair up into 12 columns, so blocks 0, 12, 24 and 36 share
        // one. The height is asked anew for each block, which lets a later one go on top of an
        // earlier one.
        for (int block = 0; block < 40; ++block) {
            Vector3 place = position + ToFloat(Vector3Int(block % 4, 0, block % 3));
            place.y = static_cast<float>(terrain.GetXZHeight(place) + 1);
            terrain.SetBlockInstantly(place, 1 + block % 5);
        }
    }

    /// Edits chunks on a journey, so that most are in the store and those of the last area are still dirty.
    void EditChunks(size_t count) {
        // With 249 chunks loaded at a stop, a count of 1,000 takes four full stops and 4 chunks of
        // a fifth. The stops must not share chunks, or a chunk edited twice would be counted
        // twice.
        for (int stop = 0; count > 0; ++stop) {
            MoveToSample(stop);
            for (const auto& [index, chunk] : terrain.chunkHashMap | std::views::take(count)) {
                Edit(chunk->chunkBasePos);
            }
            // The smaller of the two is taken off, because the unsigned count would wrap round at
            // the last stop.
            count -= std::min(count, terrain.chunkHashMap.Count());
        }
    }

    // The order of these three matters: root comes from app, and terrain is built under root. All
    // are ready before the constructor's body runs, and the QuietLog base is set up before them.
    Application app;
    Node& root = app.GetScene().Root();
    ChunkTerrain& terrain = AddTerrain(root, AddBlockCatalogue(root)).terrain;
};

// Large blocks are mapped by the allocator outside its arenas and are missing from uordblks, so
// hblkhd is added. A megabyte is 1,000,000 bytes here.
double HeapMegabytes() {
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<double>(heap.uordblks + heap.hblkhd) / 1e6;
}

void GenerateAndLightColumn(benchmark::State& state) {
    BenchWorld world(3);
    int64_t sample = 0;
    for (auto _ : state) {
        state.PauseTiming();
        world.MoveToSample(sample++);
        Chunk3D& chunk = world.TargetChunk();
        // A copy, put back after Init, so that the later steps find the same neighbours whatever
        // Init does to them.
        const auto neighbours = chunk.chunkNeighbours;
        state.ResumeTiming();

        chunk.Init(world.terrain, chunk.mChunkX, chunk.mChunkZ, chunk.mChunkIndex);
        chunk.chunkNeighbours = neighbours;
        // Each step builds on the one before: features need the ground, sunlight needs the
        // finished blocks, and spreading needs the light that was set.
        world.terrain.terrainGenerator->GenerateChunk(chunk);
        world.terrain.terrainGenerator->GenerateSurfaceFeatures(chunk);
        chunk.InitSunlight();
        for (int channel = 0; channel < LightValue::kChannelCount; ++channel) {
            chunk.PropagateLight(channel);
        }
        Check(state, chunk.GetBlock({}) != 0 && chunk.GetLight({0, 400, 0}) == LightValue::Make(0, 0, 0, 15),
              "the column has no ground or no sky");
    }
}

/// Includes the copy that the build works on, and the hand-over.
void MeshColumn(benchmark::State& state) {
    BenchWorld world(4);
    ChunkBuildJob job(1);
    int64_t sample = 0;
    size_t vertices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        world.MoveToSample(sample++);
        Chunk3D& chunk = world.TargetChunk();
        const size_t expected = chunk.mr[0]->mesh->VertexCount();
        // The pipeline's own mesh gives the expected count and is then dropped, so that the check
        // can only be met by the mesh that the job hands over.
        chunk.mr[0]->mesh = nullptr;
        state.ResumeTiming();

        job.Start(chunk, false);
        job.HandOver();
        Check(state, expected > 0 && chunk.mr[0]->mesh->VertexCount() == expected, "the mesh differs");
        vertices += expected;
    }
    state.counters["vertices"] = benchmark::Counter(static_cast<double>(vertices), benchmark::Counter::kAvgIterations);
}

/// Checks that the whole area was built, and clears it again, untimed.
void TakeDownRange10(benchmark::State& state, BenchWorld& world) {
    state.PauseTiming();
    // Counted before Clear empties the map, but checked only after the timer runs again, since the
    // benchmark library does not allow ResumeTiming once an error has been reported.
    const bool isWhole =
        world.terrain.chunkHashMap.Count() == kLoadedAtRange10 && world.ShownChunks() == kShownAtRange10;
    world.terrain.Clear();
    // The terrain stays disabled from here on; the next round still works because MoveTo calls the
    // pipeline directly.
    world.terrain.SetEnabled(false);
    world.app.Step(0);
    // Each round is to pay for new memory, as the first world of a session does.
    malloc_trim(0);
    state.ResumeTiming();
    Check(state, isWhole, "chunks are missing");
}

void StreamRange10(benchmark::State& state) {
    BenchWorld world(kRange);
    for (auto _ : state) {
        world.MoveTo({});
        state.counters["heapMB"] = HeapMegabytes();

        TakeDownRange10(state, world);
    }
}

/// The far view: a standing start until the whole area is drawn. Its memory is that of the land at rest.
void StreamRange20(benchmark::State& state) {
    constexpr int kFarRange = 20;
    BenchWorld world(kFarRange);
    for (auto _ : state) {
        world.MoveTo({});
        state.PauseTiming();
        const double heap = HeapMegabytes();
        const size_t shown = world.ShownChunks();
        double cells = 0;
        double colliders = 0;
        for (const auto& [index, chunk] : world.terrain.chunkHashMap) {
            cells += static_cast<double>(chunk->CellBytes()) / 1e6;
            colliders += static_cast<double>(chunk->mc->ByteSize()) / 1e6;
        }
        // Twice the range covers about four times the area, so more than 4 * 185 = 740 chunks must
        // be shown. Fewer are shown than loaded, as the outermost have no mesh.
        const bool isWhole = shown > 4 * kShownAtRange10 && shown < world.terrain.chunkHashMap.Count();
        world.terrain.Clear();
        world.terrain.SetEnabled(false);
        world.app.Step(0);
        malloc_trim(0);
        state.counters["heapMB"] = heap;
        state.counters["heapAfterClearMB"] = HeapMegabytes();
        state.counters["chunks"] = static_cast<double>(shown);
        state.counters["cellsMB"] = cells;
        state.counters["collidersMB"] = colliders;
        state.ResumeTiming();
        Check(state, isWhole, "chunks are missing");
    }
}

/// The same area, loaded, lit and meshed by the terrain's worker mode, with starting and stopping its threads.
void BuildRange10InWorkerMode(benchmark::State& state) {
    constexpr int kThreads = 4;
    BenchWorld world(kRange);
    world.terrain.threadCount = kThreads;
    for (auto _ : state) {
        // The thread count is already set when the threads are started, and they are stopped
        // before the area is taken down, so that no worker is busy with chunks that are being
        // cleared.
        world.terrain.CheckThreads();
        world.MoveTo({});
        world.terrain.StopThreads(true);

        TakeDownRange10(state, world);
    }
}

void EditToMesh(benchmark::State& state) {
    BenchWorld world(kRange);
    world.MoveTo({});
    int64_t edits = 0;
    for (auto _ : state) {
        // Spreads the edits over x from -48 to 47 and z from -40 to 39. Edit 10 lands at x = 70 -
        // 48 = 22 and z = 50 - 40 = 10; no place comes twice within 480 edits.
        Vector3 place(static_cast<float>(edits * 7 % 96 - 48), 0, static_cast<float>(edits * 13 % 80 - 40));
        place.y = static_cast<float>(world.terrain.GetXZHeight(place) + 1);
        ++edits;
        const Chunk3D& chunk = *world.terrain.SetBlock(place, kLamp);
        // Holding the old mesh keeps its address in use, so a new mesh cannot appear at the same
        // one and be missed by the loop below.
        const std::shared_ptr<Mesh> before = chunk.mr[0]->mesh;
        while (chunk.mr[0]->mesh == before) {
            world.terrain.UpdateInternal(true);
        }

        state.PauseTiming();
        const bool showsLamp = !std::ranges::equal(chunk.mr[0]->mesh->Positions(), before->Positions());
        // Takes the lamp away and finishes the rebuild untimed, so that the next edit starts with
        // no work pending.
        world.terrain.SetBlock(place, 0);
        world.terrain.FinishPipelineDirect();
        state.ResumeTiming();
        Check(state, showsLamp, "the new mesh lacks the lamp");
    }
}

/// Every loaded chunk has been edited since the last save.
void SaveWorld1000(benchmark::State& state) {
    BenchWorld world(kRange);
    // The journey leaves 1,000 - 249 = 751 edited chunks. The 249 loaded at the next place, well
    // away from the journey's stops, make up the rest.
    world.EditChunks(kEditedChunks - kLoadedAtRange10);
    world.MoveTo({-5000, 0, 0});
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& [index, chunk] : world.terrain.chunkHashMap) {
            world.terrain.SetBlockInstantly(chunk->chunkBasePos + Vector3(0, 100, 0), kLamp);
        }
        state.ResumeTiming();

        MemoryStream stream;
        // Must come before SaveRLE: loaded chunks go into the store first, and the stream is
        // written from there.
        world.terrain.SaveLoadedChunks();
        world.terrain.SaveRLE(stream);
        Check(state, world.terrain.chunkStoreBuffers.Count() == kEditedChunks, "chunks are missing");
        state.counters["bytes"] = static_cast<double>(stream.Length());
    }
}

void LoadWorld1000(benchmark::State& state) {
    BenchWorld world(kRange);
    world.EditChunks(kEditedChunks);
    MemoryStream stream;
    world.terrain.SaveLoadedChunks();
    world.terrain.SaveRLE(stream);
    for (auto _ : state) {
        // All rounds read the same stream, so it is rewound each time.
        stream.SetPosition(0);
        world.terrain.LoadRLE(stream);
        Check(state, world.terrain.chunkStoreBuffers.Count() == kEditedChunks, "chunks are missing");
    }
}

/// 10,000 chunks with the largest records there are (15.6 MB): the stream is read, then the land round the origin
/// loaded from it. `readMs` is the reading alone, which runs on the main thread in one piece.
void LoadLargestRecords10000(benchmark::State& state) {
    constexpr int kRecords = 10'000;
    BenchWorld world(kRange);
    // Waits far from the origin, so that the land there is not yet loaded when a round starts.
    world.MoveTo({-50'000, 0, 0});
    const Bytes stream = LargestRecordsStream(kRecords);
    for (auto _ : state) {
        world.terrain.Clear();
        const auto start = std::chrono::steady_clock::now();
        MemoryStream input(stream);
        world.terrain.LoadRLE(input);
        state.counters["readMs"] =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        world.MoveTo({8, 0, 8});
        Check(state, world.terrain.chunkStoreBuffers.Count() == kRecords, "chunks are missing");
        // A block this high is taken as the sign of a record: generated columns are expected to
        // have open sky at 400 already.
        Check(state, world.terrain.GetBlock({8, 511, 8}) != 0, "the records did not load");
        state.PauseTiming();
        world.MoveTo({-50'000, 0, 0});
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(stream.size());
}

/// A world entered behind the loading screen, which each frame gives the pipeline its slice: `longestFrameMs` is how
/// long the window waits at worst. With an argument of 1 the land comes from the largest records there are, as a
/// gallery world or a host's level may bring them; `readMs` is reading their stream, before the first frame.
void EnterWorldOverFrames(benchmark::State& state) {
    constexpr int kRecords = 10'000;
    constexpr float kFrameSeconds = 1.0f / 30;
    const bool fromRecords = state.range(0) != 0;
    BenchWorld world(kRange);
    const Bytes stream = fromRecords ? LargestRecordsStream(kRecords) : Bytes();
    // Sets the position alone, without MoveTo, so that the land is not built before the measured
    // frames.
    world.terrain.target->SetLocalPosition({8, 0, 8});
    for (auto _ : state) {
        using Clock = std::chrono::steady_clock;
        const auto millisecondsSince = [](Clock::time_point start) {
            return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        };
        world.terrain.Clear();
        Clock::time_point start = Clock::now();
        if (fromRecords) {
            MemoryStream input(stream);
            world.terrain.LoadRLE(input);
        }
        state.counters["readMs"] = millisecondsSince(start);

        bool done = false;
        // Starts at 1 because the call to FinishPipeline counts as the first frame; its time is
        // also the first candidate for the longest.
        int frames = 1;
        start = Clock::now();
        world.terrain.FinishPipeline([&] { done = true; });
        double longest = millisecondsSince(start);
        // Only the callback ends this loop, and the terrain has to stay enabled for the steps to
        // bring it on.
        while (!done) {
            start = Clock::now();
            world.app.Step(kFrameSeconds);
            longest = std::max(longest, millisecondsSince(start));
            ++frames;
        }
        state.counters["longestFrameMs"] = longest;
        state.counters["frames"] = frames;
        Check(state, world.ShownChunks() == kShownAtRange10, "chunks are missing");
        Check(state, !fromRecords || world.terrain.GetBlock({8, 511, 8}) != 0, "the records did not load");
    }
}

/// Without a renderer the meshes stay in main memory, so they are counted too.
void MemoryOnAFlight(benchmark::State& state) {
    constexpr int kDistance = 5000;
    constexpr double kAllowedGrowth = 1.2;
    for (auto _ : state) {
        // A new world for each round, so that the heap read next is the baseline of an empty one.
        BenchWorld world(kRange);
        const double empty = HeapMegabytes();
        std::array<double, 2> peakOfHalf{};
        for (int x = 0; x < kDistance; x += 16) {
            world.MoveTo({static_cast<float>(x), 0, 0});
            // x stops at 4,992, so dividing by 2,500 gives 0 or 1 and stays inside the array.
            double& peak = peakOfHalf[x / (kDistance / 2)];
            peak = std::max(peak, HeapMegabytes() - empty);
        }
        state.counters["firstHalfMB"] = peakOfHalf[0];
        state.counters["secondHalfMB"] = peakOfHalf[1];
        state.counters["MBPerChunk"] = peakOfHalf[1] / kLoadedAtRange10;
        // Land left behind must be released: after a first half that peaks at 100 MB, the second
        // has to stay under 120.
        Check(state, peakOfHalf[1] < peakOfHalf[0] * kAllowedGrowth, "memory keeps growing");
    }
}

// 448 = 64 * 7 visits each sample place once.
BENCHMARK(GenerateAndLightColumn)->Unit(benchmark::kMillisecond)->Iterations(448);
BENCHMARK(MeshColumn)->Unit(benchmark::kMillisecond)->Iterations(128);
BENCHMARK(StreamRange10)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(3);
BENCHMARK(StreamRange20)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(2);
// Process CPU time is measured so that the work of the worker threads is counted, not just that of
// the main thread.
BENCHMARK(BuildRange10InWorkerMode)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Iterations(3);
BENCHMARK(EditToMesh)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(100);
BENCHMARK(SaveWorld1000)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(10);
BENCHMARK(LoadWorld1000)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(LoadLargestRecords10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(EnterWorldOverFrames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(MemoryOnAFlight)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
