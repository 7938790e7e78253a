/*
 * Measures how long a 10 MB blob takes from a host peer to a guest peer inside one application.
 * Transfer does the waiting and the checking for both benchmarks, calling the frame function it is
 * given until the blob is there or patience runs out. That function sets the pace: the loopback
 * one sleeps out real frames, the lossy one moves a simulated clock on without sleeping.
 */
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "support/network/SampleSession.h"

#include <benchmark/benchmark.h>

#include <thread>

using namespace Engine;
using namespace Testing;

namespace {

constexpr size_t kLevelSize = 10'000'000;
constexpr float kFrameSeconds = 1.0f / 30.0f;
// Compared with Time::RealNow() itself, not with a span since some start, so the wait for the pawn
// and the wait for the blob share this one budget.
constexpr double kPatienceSeconds = 120.0;

/// Sends a level from a host to a guest that is joining, and counts the seconds until it has arrived.
void Transfer(benchmark::State& state, SamplePeer& host, SamplePeer& guest, const std::function<void()>& frame) {
    const BlobMessage level{PatternBytes(kLevelSize)};
    while (!guest.OwnPawn() && Time::RealNow() < kPatienceSeconds) {
        frame();
    }
    for (auto _ : state) {
        const double start = Time::RealNow();
        host.Server().SendToAll(level);
        while (guest.blobs.empty() && Time::RealNow() < kPatienceSeconds) {
            frame();
        }
        state.counters["game_seconds"] = Time::RealNow() - start;
    }
    // The blobs are not cleared between rounds, so this exact count relies on the single iteration
    // that both registrations ask for.
    if (guest.blobs.size() != 1 || guest.blobs.front() != level.data) {
        state.SkipWithError("The level did not arrive intact");
    }
}

/// Both ends are pumped 30 times a second. Target: under 2 s.
void OverLoopback(benchmark::State& state) {
    Application app;
    SamplePeer& host = SamplePeer::Create(app.GetScene().Root());
    SamplePeer& guest = SamplePeer::Create(app.GetScene().Root());
    host.udp->port = 0;
    host.StartHost();
    // The port is read after StartHost, because port 0 leaves the choice to the system.
    guest.StartClient({"kcp", "127.0.0.1", host.udp->ServerUri().port});
    Transfer(state, host, guest, [&] {
        const auto next = std::chrono::steady_clock::now() + std::chrono::duration<float>(kFrameSeconds);
        app.Step(kFrameSeconds);
        std::this_thread::sleep_until(next);
    });
}

/// At a round trip of 100 ms with 5% loss. Target: under 20 game seconds.
void OverLossyLink(benchmark::State& state) {
    SimulatedNetwork network;
    network.conditions = {.loss = 0.05, .delay = 0.05};
    Application app;
    SamplePeer& host = SamplePeer::Create(app.GetScene().Root());
    SamplePeer& guest = SamplePeer::Create(app.GetScene().Root());
    host.HostOn(network, 1);
    guest.JoinOn(network, 2, 1);
    Transfer(state, host, guest, [&] {
        network.now += kFrameSeconds;
        app.Step(kFrameSeconds);
    });
}

BENCHMARK(OverLoopback)->Name("LevelTransfer/Loopback")->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OverLossyLink)->Name("LevelTransfer/LossyLink")->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
