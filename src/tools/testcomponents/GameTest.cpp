/*
 * Edits terrain blocks by mouse and builds a single chunk in one call. A click becomes a ray from
 * the camera, physics finds the point it meets, and the terrain is changed just before or behind
 * that point. The chunk build is separate and takes its generator and materials from the same
 * `terrain`, readying them first if nothing else has.
 */
#include "tools/testcomponents/GameTest.h"

#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/MeshRenderer.h"
#include "world/chunk/Chunk3D.h"
#include "world/chunk/MBO.h"
#include "world/generators/TerrainGenBase.h"
#include "world/materials/Materials.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Engine;

namespace Brickvale {

namespace {

/// How far short of, or past, the hit point a click acts, so that it lands in the cell before or behind the face.
constexpr float kCellNudge = 0.1f;
// Length of the yellow line that marks a click which met nothing.
constexpr float kMissLength = 10;
constexpr const char* kTestChunkName = "TestChunk";

} // namespace

void GameTest::OnStart() {
    cam = Camera::Main();
}

// Acts only in the frame of a press, and building wins if both buttons go down together. Debug
// lines are drawn even without a terrain: red up to a hit, yellow for a miss.
void GameTest::OnUpdate() {
    const Input* devices = FindDevice<Input>();
    const Physics* physics = FindDevice<Physics>();
    if (devices == nullptr || physics == nullptr) {
        return;
    }
    const Input& input = *devices;
    const bool build = input.WasPressed(MouseButton::Left);
    const bool dig = input.WasPressed(MouseButton::Right);
    if (!(build || dig) || !cam) {
        return;
    }
    const Ray ray = cam->ScreenPointToRay(input.MousePosition());
    const std::optional<RaycastHit> hit = physics->Raycast(ray, kPickDistance);
    if (!hit) {
        DebugDraw::Line(ray.origin, ray.PointAt(kMissLength), Color::Yellow());
        return;
    }
    DebugDraw::Line(ray.origin, hit->point, Color::Red());
    if (terrain) {
        if (build) {
            // The step back along the ray picks the empty side of the face. For a unit ray along
            // +x that meets a face at x = 5, building acts at 4.9 and digging at 5.1.
            terrain->SetBlock(hit->point - ray.direction * kCellNudge, kBuildValue);
        } else {
            terrain->SetBlock(hit->point + ray.direction * kCellNudge, 0);
        }
    }
}

// Returns before touching the old node when the terrain or its generator is unset.
// `terrain->materials` must be set, as it is used unchecked.
void GameTest::GenerateChunk() {
    if (!terrain || !terrain->terrainGenerator) {
        return;
    }
    // The old node goes at once, before another of the same name is added, and is found even while
    // inactive.
    if (Node* old = GetScene().FindNode(kTestChunkName, Inactive::Include)) {
        old->DestroyNow();
    }
    Node& node = GetScene().Root().AddChild(kTestChunkName);
    Chunk3D& chunk = node.AddComponent<Chunk3D>();
    chunk.Init(*terrain, chX, chZ, 0);
    TerrainGenerators::TerrainGenBase& generator = *terrain->terrainGenerator;
    if (!generator.IsInitialized()) {
        generator.Init(*terrain);
    }
    Materials& materials = *terrain->materials;
    if (!materials.Compiled()) {
        materials.Compile();
    }
    generator.GenerateChunk(chunk);
    generator.GenerateSurfaceFeatures(chunk);
    // Made after `Compile`, because its size comes from the material count. The same buffer then
    // passes through building, lighting and both assignments, so these steps must keep their
    // order.
    MBO buffer(materials.MaterialCount());
    // The chunk is entered as its own centre before the neighbour and light steps run.
    chunk.chunkNeighbours[Chunk3D::kSelf] = &chunk;
    chunk.BlendInNeighbourChunks(true);
    chunk.Build(buffer, 0);
    if (chunkMaterial) {
        for (MeshRenderer* renderer : node.GetComponentsInChildren<MeshRenderer>(Inactive::Include)) {
            // Keeps the number of slots in each renderer and puts the one material in them all.
            renderer->materials.assign(renderer->materials.size(), chunkMaterial);
        }
    }
    chunk.PropagateLight(3);
    chunk.Light(buffer, 0);
    chunk.AssignMesh(buffer, 0);
    chunk.AssignLight(buffer, 0);
}

} // namespace Brickvale
