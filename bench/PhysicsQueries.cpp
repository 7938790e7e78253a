#include "BenchSupport.h"
#include "engine/core/Application.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

using namespace Engine;

namespace {

constexpr int kChunkSide = 16;
/// Chunks this far from the eye, counted in chunks, are loaded: about 1,700, as in a view of range 20.
constexpr float kLoadedRadius = 23.3f;
constexpr float kSunDistance = 2000.0f;
constexpr float kReach = 8.0f;

/// Rolling hills of whole blocks, between about 40 and 80 high.
int GroundHeight(int x, int z) {
    const float fx = static_cast<float>(x);
    const float fz = static_cast<float>(z);
    return FloorToInt(60.0f + 14.0f * std::sin(fx * 0.05f) * std::cos(fz * 0.07f) +
                      6.0f * std::sin(fx * 0.13f + fz * 0.11f));
}

/// The faces of a chunk's ground that face the air, as the terrain's mesher lists them: the tops of its columns, and
/// the sides where a neighbour, also in the next chunk, is lower.
void SetGround(MeshCollider& collider, Vector3Int chunkCorner) {
    std::vector<Vector3> vertices;
    std::vector<uint32_t> indices;
    const auto quad = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
        for (const uint32_t index : {0, 1, 2, 0, 2, 3}) {
            indices.push_back(static_cast<uint32_t>(vertices.size()) + index);
        }
        vertices.insert(vertices.end(), {a, b, c, d});
    };
    constexpr Vector3Int kSides[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int column = 0; column < kChunkSide * kChunkSide; ++column) {
        const int x = column % kChunkSide;
        const int z = column / kChunkSide;
        const int height = GroundHeight(chunkCorner.x + x, chunkCorner.z + z);
        const Vector3 top(static_cast<float>(x), static_cast<float>(height), static_cast<float>(z));
        quad(top, top + Vector3(0, 0, 1), top + Vector3(1, 0, 1), top + Vector3(1, 0, 0));
        for (const Vector3Int side : kSides) {
            const int below = GroundHeight(chunkCorner.x + x + side.x, chunkCorner.z + z + side.z);
            if (below >= height) {
                continue;
            }
            // The face's middle, and two half-widths along it.
            const Vector3 middle = top + Vector3(0.5f, 0, 0.5f) + ToFloat(side) * 0.5f;
            const Vector3 across = Vector3(static_cast<float>(side.z), 0, static_cast<float>(-side.x)) * 0.5f;
            const Vector3 drop(0, static_cast<float>(below - height), 0);
            quad(middle - across, middle + across, middle + across + drop, middle - across + drop);
        }
    }
    collider.SetMesh(std::move(vertices), std::move(indices));
}

/// A loaded far view: the chunks' colliders, added from the nearest out as the terrain loads them, a character
/// on the ground at the middle and a trigger at its feet.
class FarView {
public:
    Application app;
    Physics& physics = app.AddDevice<Physics>();
    CharacterController* walker = nullptr;
    size_t colliderCount = 0;
    int arrivals = 0;

    FarView() {
        Node& terrain = app.GetScene().Root().AddChild("Terrain");
        const int radius = CeilToInt(kLoadedRadius);
        std::vector<Vector3Int> chunks;
        for (int x = -radius; x <= radius; ++x) {
            for (int z = -radius; z <= radius; ++z) {
                if (std::hypot(static_cast<float>(x), static_cast<float>(z)) <= kLoadedRadius) {
                    chunks.emplace_back(x, 0, z);
                }
            }
        }
        std::ranges::stable_sort(chunks, {}, [](Vector3Int chunk) { return chunk.x * chunk.x + chunk.z * chunk.z; });
        for (const Vector3Int chunk : chunks) {
            Node& node = terrain.AddChild("Chunk");
            node.SetPosition(ToFloat(chunk * kChunkSide));
            SetGround(node.AddComponent<MeshCollider>(), chunk * kChunkSide);
        }
        colliderCount = chunks.size() + 2;

        const Vector3 feet(8.5f, static_cast<float>(GroundHeight(8, 8)) + 0.01f, 8.5f);
        walker = &app.GetScene().Root().AddChild("Walker").AddComponent<CharacterController>();
        walker->GetNode().SetPosition(feet);
        Node& pad = app.GetScene().Root().AddChild("Pad");
        pad.SetPosition(feet);
        auto& trigger = pad.AddComponent<BoxCollider>(Vector3(4, 1, 4));
        trigger.SetTrigger(true);
        trigger.TriggerEntered.Subscribe(pad, [this](Collider&) { ++arrivals; });
    }
};

enum class Queries { Frame, SunRay, Reach, Obstacles, Triggers };

/// One frame's physics queries in a loaded far view: the lens flare's ray to a morning sun, the player's reach, a
/// character's obstacles for its step, and a fixed step's triggers. The character sways a little each frame, as a
/// walking one would. The counters stay the same from one version of the queries to the next.
void FarViewQueries(benchmark::State& state, Queries queries) {
    QuietLog quiet;
    FarView view;
    Node& walker = view.walker->GetNode();
    const Vector3 feet = walker.Position();
    const Vector3 toSun = Quaternion::FromEuler(-25, 70, 0) * Vector3::Forward();
    const auto wants = [&](Queries kind) { return queries == Queries::Frame || queries == kind; };

    size_t surfaces = 0;
    float sunHits = 0;
    float reachHits = 0;
    double reachDistance = 0;
    std::vector<Surface> nearby;
    int frame = 0;
    for (auto _ : state) {
        walker.SetPosition(feet + Vector3(0.01f, 0, 0) * static_cast<float>(frame++ % 8));
        const Vector3 eye = walker.Position() + Vector3::Up() * 1.6f;
        if (wants(Queries::SunRay)) {
            sunHits += view.physics.Raycast({eye, toSun}, kSunDistance) ? 1.0f : 0.0f;
        }
        if (wants(Queries::Reach)) {
            if (const auto hit = view.physics.Raycast({eye, Vector3(0.2f, -1, 0.6f)}, kReach)) {
                ++reachHits;
                reachDistance += hit->distance;
            }
        }
        if (wants(Queries::Obstacles)) {
            nearby.clear();
            const Bounds region{walker.Position() - Vector3(0.6f, 0.6f, 0.6f),
                                walker.Position() + Vector3(0.6f, 2.4f, 0.6f)};
            view.physics.CollectObstacles(region, kAllLayers, nearby);
            surfaces += nearby.size();
        }
        if (wants(Queries::Triggers)) {
            view.physics.FixedStep();
        }
    }
    Check(state, !wants(Queries::Obstacles) || surfaces > 0, "the character found no ground");
    Check(state, !wants(Queries::Reach) || reachHits > 0, "the reach found no ground");
    Check(state, !wants(Queries::Triggers) || view.arrivals == 1, "the trigger missed the character");
    state.counters["colliders"] = static_cast<double>(view.colliderCount);
    state.counters["sunHits"] = benchmark::Counter(sunHits, benchmark::Counter::kAvgIterations);
    state.counters["reachDistance"] = benchmark::Counter(reachDistance, benchmark::Counter::kAvgIterations);
    state.counters["surfaces"] = benchmark::Counter(static_cast<double>(surfaces), benchmark::Counter::kAvgIterations);
}

BENCHMARK_CAPTURE(FarViewQueries, Frame, Queries::Frame)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FarViewQueries, SunRay, Queries::SunRay)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FarViewQueries, Reach, Queries::Reach)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FarViewQueries, Obstacles, Queries::Obstacles)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FarViewQueries, Triggers, Queries::Triggers)->Unit(benchmark::kMicrosecond);

} // namespace
