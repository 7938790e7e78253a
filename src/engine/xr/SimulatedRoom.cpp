/*
 * Builds a closed box of flat greys and draws it only while a simulated headset has passthrough
 * on. The mesh and its material are set up once in the constructor; `Prepare` then decides at each
 * call whether to hand the mesh on. The floor lies at height zero, so the node's origin is the
 * middle of the play area's floor.
 */
#include "engine/xr/SimulatedRoom.h"

#include "engine/core/Application.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/xr/SimulatedHeadset.h"
#include "engine/xr/Xr.h"

namespace Engine {

namespace {

/// Metres.
constexpr float kHalfWidth = 2.5f;
constexpr float kHalfHeight = 1.4f;
constexpr float kSkirtingHeight = 0.12f;
constexpr int kFloorTiles = 10;

constexpr Color Grey(float level) {
    return {level, level, level};
}

std::shared_ptr<Mesh> RoomMesh() {
    constexpr float kHalfTile = kHalfWidth / kFloorTiles;
    MeshBuilder mesh;
    for (int x = 0; x < kFloorTiles; ++x) {
        for (int z = 0; z < kFloorTiles; ++z) {
            // Counts in half tiles from the centre: index 0 gives -9 * 0.25 = -2.25 m, so the
            // first tile spans -2.5 to -2 m.
            const Vector3 middle = ToFloat(Vector3Int(2 * x + 1 - kFloorTiles, 0, 2 * z + 1 - kFloorTiles)) * kHalfTile;
            mesh.SetColor(Grey((x + z) % 2 == 0 ? 0.6f : 0.63f));
            mesh.AddQuad(middle, Vector3::Right() * kHalfTile, Vector3::Forward() * kHalfTile);
        }
    }
    for (const Vector3 side : {Vector3::Left(), Vector3::Right(), Vector3::Back(), Vector3::Forward()}) {
        const auto addStrip = [&](float halfHeight, Color color) {
            // Serves as both the raised centre and the half extent, so each strip stands on the
            // floor: 1.4 gives a wall from 0 to 2.8 m.
            const Vector3 up = Vector3::Up() * halfHeight;
            mesh.SetColor(color).AddQuad(side * kHalfWidth + up, Cross(Vector3::Up(), side) * kHalfWidth, up);
        };
        addStrip(kHalfHeight, Grey(side.x == 0 ? 0.78f : 0.72f));
        // Shares the wall's plane, so it must be added after the wall to appear on top of it.
        addStrip(kSkirtingHeight / 2, Grey(0.88f));
    }
    mesh.SetColor(Grey(0.84f));
    // Uses the opposite second axis to the floor's, which turns the face down into the room.
    mesh.AddQuad(Vector3::Up() * (2 * kHalfHeight), Vector3::Right() * kHalfWidth, Vector3::Back() * kHalfWidth);
    return mesh.Build();
}

} // namespace

SimulatedRoom::SimulatedRoom() : MeshRenderer(RoomMesh(), Material::Unlit()) {
    shadowCasting = ShadowCasting::Off;
    Material& material = *GetMaterial();
    material.renderQueue = RenderQueue::kBackground;
    // Without depth, the walls cannot hide scene objects that stand farther away than they do.
    material.depthWrite = false;
    material.SetKeyword("NO_FOG", true);
}

Geometry SimulatedRoom::Prepare(const Viewpoint& viewpoint) {
    // The cast gives null for any other back end, and an empty `Geometry` is then returned.
    const auto* headset = Xr::IsActive() ? dynamic_cast<SimulatedHeadset*>(&GetDevice<Xr>().Backend()) : nullptr;
    return headset && headset->IsPassthrough() ? MeshRenderer::Prepare(viewpoint) : Geometry();
}

} // namespace Engine
