/*
 * Measures how long whole frames of a landscape take to draw under different render options. Each
 * variant builds its own application and landscape, applies its options, makes one untimed turn to
 * warm up, and then times a full turn in small steps. The frame lambda serves both turns and adds
 * the renderer's statistics to running sums, which are cleared between the two and averaged over
 * the iterations at the end.
 */
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcessProfile.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "presentation/KVEnvironment.h"
#include "support/landscape/Landscape.h"
#include "world/terrain/ChunkTerrain.h"

#include <benchmark/benchmark.h>

#include <ctime>

using namespace Engine;

namespace {

/// The CPU time of the calling thread. On a software rasteriser it also runs the vertex stage, and it is usually what
/// limits the frame rate of a wide view.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Together with the fixed number of iterations this makes the timed part exactly one turn: 120
// frames of 3 degrees. Each view is thus weighted equally in the averages.
constexpr int kFramesPerTurn = 120;
constexpr float kFrameSeconds = 1.0f / 30.0f;

struct Options {
    bool shadows = false;
    bool postProcessing = false;
    bool lensBlurs = false;
    AntiAliasing antiAliasing = AntiAliasing::None;
    bool levelsOfDetail = true;
    int range = 10;
    /// Land that nearer land hides is left out, as in the game.
    bool horizon = true;
};

/// Whole frames at 1280 x 720 (range 10 unless the options say otherwise), each read back, while the eye turns once
/// round and the clock runs.
void DrawLandscape(benchmark::State& state, Options options) {
    // The previous handler is kept and put back at the end, as the log is shared by all benchmarks
    // of the process.
    const Log::Handler console = Log::SetHandler([](Log::Level, std::string_view) {});
    Application app;
    Testing::Landscape landscape(app, options.range);
    landscape.terrain.SetDisableLOD(!options.levelsOfDetail);
    if (!options.horizon) {
        landscape.camera.occluder = {};
    }
    landscape.environment.timeScale = 1;
    landscape.environment.SetShadows(options.shadows);
    landscape.camera.postProcessing = options.postProcessing;
    landscape.camera.antiAliasing = options.antiAliasing;
    PostProcessProfile& profile = *RenderSettings::Current().postProfile;
    // The blurs are switched in the profile of the current render settings, not on the camera as
    // the options above are.
    profile.depthOfField.active = profile.motionBlur.active = options.lensBlurs;

    double triangles = 0;
    double shadowTriangles = 0;
    double drawCalls = 0;
    const auto frame = [&](float degrees) {
        Node& eye = landscape.camera.GetNode();
        eye.RotateAround(eye.Position(), Vector3::Up(), degrees);
        app.Step(kFrameSeconds);
        const Image picture = landscape.renderer.Capture();
        triangles += static_cast<double>(landscape.renderer.Statistics().triangles);
        shadowTriangles += static_cast<double>(landscape.renderer.Statistics().shadowTriangles);
        drawCalls += static_cast<double>(landscape.renderer.Statistics().drawCalls);
        // Compares the middle pixels of the top and bottom rows. Sky and ground differ in colour,
        // so equal pixels mean an empty picture.
        if (picture.At(640, 0) == picture.At(640, 719)) {
            state.SkipWithError("nothing was drawn");
        }
    };

    // Shaders are compiled and meshes uploaded when they first come into view.
    for (int eighth = 0; eighth < 8; ++eighth) {
        // Eight steps of 45 degrees make a full circle, which leaves the eye facing the way it
        // began.
        frame(45);
    }
    // The warm-up has added to the sums too; without this, 128 frames would be divided by 120.
    triangles = shadowTriangles = drawCalls = 0;
    const double threadStart = ThreadSeconds();
    for (auto _ : state) {
        frame(360.0f / kFramesPerTurn);
    }
    // A rate of one per iteration, so 120 frames in 4 seconds show as 30.
    state.counters["fps"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["triangles"] = benchmark::Counter(triangles, benchmark::Counter::kAvgIterations);
    if (options.shadows) {
        state.counters["shadowTriangles"] = benchmark::Counter(shadowTriangles, benchmark::Counter::kAvgIterations);
    }
    // Seconds of this thread's CPU time since the warm-up, turned into milliseconds and divided by
    // the number of frames.
    state.counters["mainThreadMs"] =
        benchmark::Counter((ThreadSeconds() - threadStart) * 1000, benchmark::Counter::kAvgIterations);
    state.counters["drawCalls"] = benchmark::Counter(drawCalls, benchmark::Counter::kAvgIterations);
    Log::SetHandler(console);
}

void OneTurn(benchmark::internal::Benchmark* run) {
    // Real time makes the frame rate follow the wall clock, while the CPU column counts all
    // threads of the process.
    run->Iterations(kFramesPerTurn)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(DrawLandscape, Plain, Options{})->Apply(OneTurn);
BENCHMARK_CAPTURE(DrawLandscape, FullDetail, Options{.levelsOfDetail = false})->Apply(OneTurn);
BENCHMARK_CAPTURE(DrawLandscape, Shadows, Options{.shadows = true})->Apply(OneTurn);
// The first two members by position are shadows and postProcessing; the rest keep their defaults.
BENCHMARK_CAPTURE(DrawLandscape, Defaults, Options{true, true})->Apply(OneTurn);
BENCHMARK_CAPTURE(DrawLandscape, PlainRange20, Options{.range = 20})->Apply(OneTurn);
BENCHMARK_CAPTURE(DrawLandscape, PlainRange20AllDrawn, Options{.range = 20, .horizon = false})->Apply(OneTurn);
BENCHMARK_CAPTURE(DrawLandscape, DefaultsRange20, Options{.shadows = true, .postProcessing = true, .range = 20})
    ->Apply(OneTurn);
BENCHMARK_CAPTURE(DrawLandscape, Everything, Options{true, true, true, AntiAliasing::SubpixelMorphologicalAntiAliasing})
    ->Apply(OneTurn);

} // namespace
