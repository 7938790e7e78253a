#include "content/scenes/StartRoom.h"

#include "content/scenes/IslandGenerator.h"
#include "engine/network/NetworkManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Renderer.h"
#include "session/GameLogic.h"
#include "world/materials/Materials.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Engine;

namespace Brickvale {

namespace {

/// Clear of y 0, below which a player counts as fallen out of the world.
constexpr float kFloorHeight = 0.25f;
constexpr Vector3 kFloorSize(16, 1, 16);
/// Draws the three by three chunks that the island fills.
constexpr int kIslandRange = 4;

/// On both sides of the menu, as seen from the origin.
constexpr Vector2 kWaitingPlaces[] = {{-3.6f, 4.2f}, {3.6f, 4.2f}, {-4.9f, 4.6f}, {4.9f, 4.6f},
                                      {-4.6f, 5.9f}, {4.6f, 5.9f}, {-5.9f, 6.2f}, {5.9f, 6.2f}};

/// Shows the island as a small terrain of its own, which exists only while the room is active.
class Island final : public Component {
public:
    Ref<ChunkTerrain> gameTerrain;

private:
    void OnEnable() override { mBuilt = false; }

    void OnUpdate() override {
        // Not in `OnEnable`: a start mode that goes straight into a game leaves the room before its first frame.
        if (!std::exchange(mBuilt, true)) {
            Build();
        }
        mTerrain->SkyColor = gameTerrain->SkyColor;
    }

    void OnDisable() override {
        if (mTerrain) {
            mTerrain->GetNode().Destroy();
        }
    }

    void Build() {
        GetNode().AddChild("Island", [&](Node& node) {
            node.SetLocalPosition(Vector3::Up() * kFloorHeight - ToFloat(IslandGenerator::kOrigin));
            mTerrain = node.AddComponent<ChunkTerrain>();
            mTerrain->materials = gameTerrain->materials;
            mTerrain->terrainGenerator = node.AddComponent<IslandGenerator>();
            mTerrain->target = node.AddChild("Target");
            mTerrain->visibilityRange = kIslandRange;
            mTerrain->useLOD = false;
            mTerrain->generateMeshCollider = false;
        });
        mTerrain->FinishPipelineDirect();
    }

    Ref<ChunkTerrain> mTerrain;
    bool mBuilt = false;
};

} // namespace

void BuildStartRoom(GameLogic& hub) {
    Node& room = hub.GetNode().AddChild("StartRoom");
    if (Renderer::IsDrawing()) {
        room.AddComponent<Island>().gameTerrain = hub.terrain;
    }

    Node& floor = room.AddChild("Floor");
    floor.SetLocalPosition(Vector3::Up() * (kFloorHeight - 0.5f * kFloorSize.y));
    floor.AddComponent<BoxCollider>().SetSize(kFloorSize);

    for (const Vector2 place : kWaitingPlaces) {
        Node& start = room.AddChild("WaitingPlace");
        start.SetLocalPosition({place.x, kFloorHeight, place.y});
        start.LookAt(Vector3::Up() * kFloorHeight);
        start.AddComponent<NetworkStartPosition>();
    }
}

} // namespace Brickvale
