#include "content/scenes/GameScene.h"
#include "content/scenes/PlayerTemplate.h"
#include "content/scenes/workshop/PathScenes.h"
#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "session/MarkerLogic.h"
#include "tools/testcomponents/BlockTest.h"
#include "tools/testcomponents/GameTest.h"
#include "tools/testcomponents/HandTrigger.h"
#include "tools/testcomponents/MarkerLogicTest.h"
#include "tools/testcomponents/RayTest.h"
#include "tools/testcomponents/WormTest.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Engine;

namespace Brickvale {

namespace {

/// A ray from above down through the ground, whose lower end is also the cell that it logs.
void AddRayProbe(Node& probes, ChunkTerrain& terrain) {
    probes.AddChild("RayTest", [&](Node& node) {
        node.SetLocalPosition({-2, 4, 4});
        node.AddChild("Start");
        Node& end = node.AddChild("End");
        end.SetLocalPosition({1, -7, 1});
        RayTest& ray = node.AddComponent<RayTest>();
        ray.terrain = terrain;
        ray.positionTester = end;
    });
}

/// The marker aims down at a slant from above; F7 hands its block to the game's debug edit.
void AddMarkerProbe(Node& probes) {
    probes.AddChild("MarkerLogicTest", [&](Node& node) {
        node.SetLocalPosition({3, 3, 4});
        Node& rayEnd = node.AddChild("RayEnd");
        rayEnd.SetLocalPosition({1, -6, 2});
        MarkerLogicTest& test = node.AddComponent<MarkerLogicTest>();
        test.markerLogic = AddMarker(probes);
        test.rayEnd = rayEnd;
        HandTrigger& trigger = node.AddComponent<HandTrigger>();
        trigger.key = Key::F7;
        trigger.action = [&test] { test.SetBlock(); };
    });
}

void AddProbes(Node& probes, ChunkTerrain& terrain) {
    AddRayProbe(probes, terrain);
    AddMarkerProbe(probes);
    probes.AddChild("BlockTest", [](Node& node) {
        node.SetLocalPosition({0, 0, 3});
        node.AddComponent<BlockTest>();
    });
    probes.AddChild("WormTest", [](Node& node) {
        node.SetLocalPosition({-4, 5, 8});
        node.AddComponent<WormTest>();
    });
    probes.AddChild("GameTest", [&](Node& node) {
        GameTest& test = node.AddComponent<GameTest>();
        test.terrain = terrain;
        test.chX = 4;
        HandTrigger& trigger = node.AddComponent<HandTrigger>();
        trigger.key = Key::F6;
        trigger.action = [&test] { test.GenerateChunk(); };
    });
}

} // namespace

void BuildTerrainProbesScene(Application& app, const GameSetup& setup) {
    GameSetup game = setup;
    game.startMode = GameLogic::StartModeEnum::Standalone_NoNetwork;
    GameLogic& hub = BuildGame(app, game);
    // The terrain's target stands where the player starts, and the probes with it.
    hub.terrain->target->AddChild("TerrainProbes", [&](Node& probes) { AddProbes(probes, *hub.terrain); });
}

} // namespace Brickvale
