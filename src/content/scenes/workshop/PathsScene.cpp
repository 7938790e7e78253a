/*
 * Builds a small course of wall, mound and pond, and sets the path search tests on it.
 * CourseHeight and CourseTop define the course as pure functions of a column; both the stored
 * chunks and the navigation floor are derived from them, so the two agree. The nodes are built
 * first, then the terrain is initialised, and then the course's chunks are saved through it.
 * Markers for start and target are shared by the terrain, the searches and the navigation graph.
 */
#include "content/blocks/BlockCatalogue.h"
#include "content/scenes/DaySky.h"
#include "content/scenes/GameScene.h"
#include "content/scenes/ScreenDevices.h"
#include "content/scenes/workshop/PathScenes.h"
#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/gui/GuiDevice.h"
#include "engine/input/Input.h"
#include "engine/input/WindowInput.h"
#include "engine/physics/NavigationMesh.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "legacy/BlockTerrain.h"
#include "legacy/Chunk.h"
#include "legacy/ai/NavigationMeshExt.h"
#include "presentation/KVEnvironment.h"
#include "tools/testcomponents/HandTrigger.h"
#include "tools/testcomponents/NavGraphFileTest.h"
#include "tools/testcomponents/PathWorkerTest.h"
#include "tools/testcomponents/RealtimeBlockLight.h"
#include "tools/testcomponents/SearchTest.h"
#include "tools/testcomponents/ThirdPersonCam.h"
#include "tools/testcomponents/WormTest.h"
#include "world/materials/Materials.h"

using namespace Engine;

namespace Brickvale {

namespace {

/// Block values of the catalogue that the course is made of.
constexpr uint32_t kGrass = 2;
constexpr uint32_t kSoil = 3;
constexpr uint32_t kStone = 7;
constexpr uint32_t kWater = 9;
/// The stored height of the course's ground; one walks in the cells above.
constexpr int kGround = 4;
/// The course covers the chunks from -1 to 1 in x and z.
constexpr int kCourseRadius = 1;
constexpr float kNoon = 12 * 60;

/// The height of the course's top block in a column, in world cells.
int CourseHeight(int x, int z) {
    if (x == 6 && (z < -2 || z > 4)) {
        // The wall is a single column thick at x = 6 and its top block is at 7. The gap runs from
        // z = -2 to z = 4, seven cells wide.
        return kGround + 3; // a wall with a gap
    }
    if (x >= 12 && x <= 18 && z >= -6 && z <= 6) {
        // The smaller distance to the two sides, at most 2, sets the step: x = 12 gives 5, 13
        // gives 6, 14 to 16 give 7, then 6 and 5 again.
        return kGround + 1 + std::min({x - 12, 18 - x, 2}); // a mound with steps up and down
    }
    return kGround;
}

// Picks the top block from the same shape. The pond's columns meet neither wall nor mound, so
// their height is the plain ground's; whatever rises above the ground is stone.
uint32_t CourseTop(int x, int z) {
    if (x >= -4 && x <= 0 && z >= 6 && z <= 10) {
        return kWater; // a pond on the ground, dear to wade through
    }
    return CourseHeight(x, z) > kGround ? kStone : kGrass;
}

/// Fills a chunk of the course, and stores it as a record of the terrain's world stream.
void StoreCourseChunk(BlockTerrain& terrain, int chunkX, int chunkZ) {
    // A temporary chunk, needed just long enough to be filled and saved.
    Node& node = terrain.GetNode().AddChild("CourseChunk");
    Chunk& chunk = node.AddComponent<Chunk>();
    chunk.Init(terrain, chunkX, 0, chunkZ, BlockTerrain::GetIndexByChunkCoord(chunkX, chunkZ));
    for (int z = 0; z < Chunk::sChunkDim; ++z) {
        for (int x = 0; x < Chunk::sChunkDim; ++x) {
            // Chunk -1 starts at world cell -sChunkDim, so the columns run on without a gap from
            // chunk to chunk.
            const int worldX = chunkX * Chunk::sChunkDim + x;
            const int worldZ = chunkZ * Chunk::sChunkDim + z;
            const int top = CourseHeight(worldX, worldZ);
            for (int y = 1; y <= top; ++y) {
                // The shift by one in x and z steps over the border cells that surround the
                // chunk's own columns in the array; y has no such shift. Below the top block the
                // column is soil.
                chunk.mBlockData[Chunk::get1DIndex(x + 1, y, z + 1)] = y == top ? CourseTop(worldX, worldZ) : kSoil;
            }
            if (CourseTop(worldX, worldZ) == kWater) {
                // The loop has put water at the ground's height, 4. Soil replaces it there and the
                // water moves up to 5, the level one walks in, so a path can lead through it.
                chunk.mBlockData[Chunk::get1DIndex(x + 1, top, z + 1)] = kSoil;
                chunk.mBlockData[Chunk::get1DIndex(x + 1, top + 1, z + 1)] = kWater;
            }
        }
    }
    // Set by hand, since the blocks were written straight into the array; it has to precede the
    // save.
    chunk.dirty = true;
    chunk.Save();
    node.DestroyNow();
}

/// The floor of every ground cell of chunk (0, 0), a square a cell, for the navigation graph.
void AddCourseFloor(NavigationMesh& mesh) {
    std::vector<Vector3> vertices;
    std::vector<int32_t> indices;
    for (int z = 0; z < Chunk::sChunkDim; ++z) {
        for (int x = 0; x < Chunk::sChunkDim; ++x) {
            if (CourseHeight(x, z) != kGround || CourseTop(x, z) == kWater) {
                continue;
            }
            // The ground block fills the cell from 4 to 5, so its upper face is at 5.
            const float y = kGround + 1;
            const int32_t first = static_cast<int32_t>(vertices.size());
            const float left = static_cast<float>(x);
            const float back = static_cast<float>(z);
            vertices.insert(vertices.end(),
                            {{left, y, back}, {left, y, back + 1}, {left + 1, y, back + 1}, {left + 1, y, back}});
            // Squares don't share vertices: the first uses 0 to 3, the second 4 to 7. This order
            // of corners makes both triangles face upwards.
            indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
        }
    }
    mesh.SetTriangles(std::move(vertices), std::move(indices));
}

void AddDevices(Application& app, const GameSetup& setup) {
    AddScreenDevices(app, setup.window);
    app.AddDevice<Physics>();
    app.AddDevice<GuiDevice>();
}

Node& AddPoint(Node& root, std::string name, Vector3 position) {
    Node& node = root.AddChild(std::move(name));
    node.SetPosition(position);
    return node;
}

void AddNavigationGraph(Node& root, Node& seed) {
    root.AddChild("NavigationGraph", [&](Node& node) {
        NavigationMesh& mesh = node.AddComponent<NavigationMesh>();
        AddCourseFloor(mesh);
        NavigationMeshExt& graph = node.AddComponent<NavigationMeshExt>();
        graph.navigationMesh = mesh;
        graph.seedTransform = seed;
        graph.fileName = "paths.nav";
        graph.showNavMesh = true;
        graph.showDebugAlways = true;
        NavGraphFileTest& file = node.AddComponent<NavGraphFileTest>();
        file.graph = graph;
        file.keys = "F5 writes the navigation graph, F9 reads it back";
        for (const auto& [key, action] :
             {std::pair(Key::F5, &NavGraphFileTest::Write), std::pair(Key::F9, &NavGraphFileTest::Read)}) {
            HandTrigger& trigger = node.AddComponent<HandTrigger>();
            trigger.key = key;
            // Keeps a reference to the file component, which sits on the same node as the trigger.
            trigger.action = [&file, action] { (file.*action)(); };
        }
    });
}

void AddCamera(Node& root, Node& target) {
    Camera& camera = root.AddChild("Camera").AddComponent<Camera>();
    camera.isMain = true;
    ThirdPersonCam& follow = camera.GetNode().AddComponent<ThirdPersonCam>();
    // The camera follows the node it is given, from 30 units away and mostly above.
    follow.target = target;
    follow.dir = {0.3f, 1.2f, -1};
    follow.camOffsetDistance = 30;

    KVEnvironment& environment = AddDaySky(root);
    environment.playerCam = camera;
    environment.timeScale = 0;
    environment.timeOfDay = kNoon;
}

// Fills the root, and hands the terrain back through `made`, because the caller initialises it
// after the build.
void BuildCourse(Node& root, BlockTerrain*& made) {
    Materials& materials = AddBlockCatalogue(root);
    // Start and target lie on either side of both obstacles, so a path between them has to deal
    // with the wall at x = 6 and the mound from 12 to 18. Their height of 5.2 is just above the
    // floor at 5.
    Node& start = AddPoint(root, "Start", {-10.5f, kGround + 1.2f, 0.5f});
    Node& target = AddPoint(root, "Target", {24.5f, kGround + 1.2f, 3.5f});
    BlockTerrain& terrain = root.AddChild("BlockTerrain").AddComponent<BlockTerrain>();
    terrain.materials = materials;
    terrain.activeTargets = {start, target};
    terrain.visibilityRange = kCourseRadius + 4;
    terrain.mChunkGenerationType = TerrainGenerationType::TG_FlatLand;
    // The flat land round the course gets the course's own ground height, so that the two meet
    // without a step.
    terrain.baseHeight = kGround;
    made = &terrain;

    SearchTest& search = root.AddChild("SearchTest").AddComponent<SearchTest>();
    search.start = start;
    search.target = target;
    search.terrain = terrain;
    PathWorkerTest& worker = root.AddChild("PathWorkerTest").AddComponent<PathWorkerTest>();
    worker.terrain = terrain;
    worker.start = start;
    worker.target = target;
    HandTrigger& trigger = worker.GetNode().AddComponent<HandTrigger>();
    trigger.key = Key::F8;
    trigger.action = [&worker] { worker.QueueSearch(); };
    start.AddComponent<RealtimeBlockLight>().testTerrain = terrain;
    AddPoint(root, "Worm", {-6, kGround + 6.0f, -12}).AddComponent<WormTest>();
    AddNavigationGraph(root, target);
    // Halfway between start and target: x is (-10.5 + 24.5) / 2 = 7 and z is (0.5 + 3.5) / 2 = 2.
    AddCamera(root, AddPoint(root, "View", {7, kGround + 1.0f, 2}));
}

} // namespace

void BuildPathsScene(Application& app, const GameSetup& setup) {
    AddDevices(app, setup);
    BlockTerrain* terrain = nullptr;
    app.GetScene().Build([&](Node& root) { BuildCourse(root, terrain); });
    // The terrain pointer is set by the build callback, so it can be used from here on; threading
    // is chosen before Init.
    terrain->useMultiThreading = true;
    terrain->Init();
    // Stores nine chunks, from (-1, -1) to (1, 1), through the terrain that has just been
    // initialised.
    for (int chunkZ = -kCourseRadius; chunkZ <= kCourseRadius; ++chunkZ) {
        for (int chunkX = -kCourseRadius; chunkX <= kCourseRadius; ++chunkX) {
            StoreCourseChunk(*terrain, chunkX, chunkZ);
        }
    }
}

} // namespace Brickvale
