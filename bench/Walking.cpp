/*
 * Times one character step over a 256-chunk floor of mesh colliders. The setup builds the scene
 * once, then each iteration turns the stride a little and moves the walker with it. A move that
 * reports anything but ground contact below marks the run as failed.
 */
#include "engine/core/Application.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"

#include <benchmark/benchmark.h>

using namespace Engine;

namespace {

constexpr int kChunkSize = 16;

/// A chunk of 16 floors, one above the other: 8,192 triangles.
void SetFloors(MeshCollider& collider) {
    std::vector<Vector3> vertices;
    std::vector<uint32_t> indices;
    for (int cell = 0; cell < kChunkSize * kChunkSize * kChunkSize; ++cell) {
        const Vector3Int corner(cell / kChunkSize % kChunkSize, cell % kChunkSize * -4, cell / kChunkSize / kChunkSize);
        for (const uint32_t index : {0, 1, 2, 0, 2, 3}) {
            // Cells share no corners, so the indices must be pushed before the cell's four
            // vertices: vertices.size() is then the number of its first corner, 4 for cell 1.
            indices.push_back(static_cast<uint32_t>(vertices.size()) + index);
        }
        for (const Vector3 offset : {Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(1, 0, 1), Vector3(1, 0, 0)}) {
            vertices.push_back(ToFloat(corner) + offset);
        }
    }
    collider.SetMesh(std::move(vertices), std::move(indices));
}

/// One frame's move among 256 chunks. With argument 1, the chunk underfoot has just been replaced each time.
void CharacterMove(benchmark::State& state) {
    Application app;
    app.AddDevice<Physics>();
    Node& root = app.GetScene().Root();
    for (int chunk = 0; chunk < kChunkSize * kChunkSize; ++chunk) {
        Node& node = root.AddChild("Chunk");
        node.SetPosition(ToFloat(Vector3Int(chunk % kChunkSize, 0, chunk / kChunkSize) * kChunkSize));
        SetFloors(node.AddComponent<MeshCollider>());
    }
    auto& walker = root.AddChild("Walker").AddComponent<CharacterController>();
    walker.GetNode().SetPosition({8, 0.01f, 2});
    walker.Move({});

    Vector3 stride(0.08f, -0.005f, 0);
    for (auto _ : state) {
        if (state.range(0) != 0) {
            state.PauseTiming();
            // Child 0 is the chunk under the walker only because the chunks are added to the root
            // before it.
            SetFloors(*root.Child(0).GetComponent<MeshCollider>());
            state.ResumeTiming();
        }
        // A constant turn bends the path into a loop, and the downward part of the stride, which a
        // turn about y leaves alone, presses the walker onto the floor.
        stride = Quaternion::FromEuler(0, -1, 0) * stride;
        if (walker.Move(stride) != CollisionFlags::Below) {
            state.SkipWithError("the walker stumbled");
        }
    }
}

BENCHMARK(CharacterMove)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
