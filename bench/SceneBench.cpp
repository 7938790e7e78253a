/*
 * Times one frame of a scene in which one node in ten has an update to run, and checks through a
 * shared count that no update was left out.
 */
#include "engine/core/Application.h"

#include <benchmark/benchmark.h>

using namespace Engine;

namespace {

class Idle final : public Component {};

class Counter final : public Component {
public:
    explicit Counter(int64_t& updates) : mUpdates(updates) {}

private:
    void OnUpdate() override { ++mUpdates; }

    int64_t& mUpdates;
};

/// One frame over 10,000 nodes, of which 1,000 have work to do.
void SceneFrame(benchmark::State& state) {
    constexpr int kGroups = 1000;
    constexpr int kIdlePerGroup = 9;

    // Declared before the application, so that it outlives the components that hold a reference to
    // it.
    int64_t updates = 0;
    Application app;
    for (int group = 0; group < kGroups; ++group) {
        Node& node = app.GetScene().Root().AddChild("Busy");
        node.AddComponent<Counter>(updates);
        for (int child = 0; child < kIdlePerGroup; ++child) {
            node.AddChild("Idle").AddComponent<Idle>();
        }
    }

    for (auto _ : state) {
        app.Step(1.0f / 60.0f);
    }
    // Each busy node counts once a frame, so 3 frames must give 3,000 updates.
    if (updates != state.iterations() * kGroups) {
        state.SkipWithError("updates were missed");
    }
}

BENCHMARK(SceneFrame)->Unit(benchmark::kMillisecond);

} // namespace
