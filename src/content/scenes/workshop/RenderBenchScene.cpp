#include "content/scenes/GameScene.h"
#include "content/scenes/workshop/DevToolScenes.h"
#include "engine/core/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "input/vr/VRManager.h"
#include "tools/render/Benchmark.h"

using namespace Engine;

namespace Brickvale {

namespace {

/// Seen only by the camera that shows the benchmark's picture.
constexpr int kDisplayLayer = 30;
/// Pixels a side: the largest target that a machine without a graphics card draws at a few frames a second.
constexpr int kTargetSize = 2048;
constexpr int kFillQuads = 50;
constexpr float kQuadDistance = 0.5f;
/// Far below the world, where the display's camera sees nothing else even without its mask.
constexpr Vector3 kDisplayPlace{0, -5000, 0};
constexpr float kDisplayDistance = 1;

void AddDisplay(Node& benchmark) {
    Node& display = benchmark.AddChild("Camera_Display");
    display.SetLayer(kDisplayLayer);
    display.SetPosition(kDisplayPlace);
    Camera& camera = display.AddComponent<Camera>();
    camera.cullingMask = MaskOf(kDisplayLayer);
    camera.clearMode = ClearMode::Color;
    camera.depth = 10;

    Node& quad = display.AddChild("RTQuad");
    quad.SetLocalPosition({0, 0, kDisplayDistance});
    // A square that fills the height of the view.
    const float side = 2 * kDisplayDistance * std::tan(camera.fieldOfView / 2 * kDegreesToRadians);
    quad.SetLocalScale({side, side, 1});
    quad.AddComponent<MeshRenderer>(UnitMeshes::Quad());
}

Template LoadQuad() {
    return {"TexQuad", [](Node& quad) {
                quad.SetLocalPosition({0, 0, kQuadDistance});
                quad.SetLocalScale(Vector3::One() * 2);
                quad.AddComponent<MeshRenderer>(UnitMeshes::Quad());
            }};
}

/// Looks out of the player's eyes into the benchmark's target.
Camera& AddBenchCamera(const Camera& eyes, Benchmark& benchmark) {
    Node& node = eyes.GetNode().AddChild("BenchCam");
    node.SetActive(false);
    Camera& camera = node.AddComponent<Camera>();
    camera.cullingMask = eyes.cullingMask & ~MaskOf(kDisplayLayer);
    camera.fieldOfView = eyes.fieldOfView;
    camera.nearClip = eyes.nearClip;
    camera.farClip = eyes.farClip;
    camera.depth = -10;
    node.Instantiate(benchmark.texQuadTemplate);
    return camera;
}

} // namespace

Benchmark& AddRenderBenchmark(GameLogic& hub, int loadQuads) {
    Benchmark* made = nullptr;
    hub.GetNode().AddChild("Benchmark", [&](Node& node) {
        Benchmark& benchmark = node.AddComponent<Benchmark>();
        benchmark.texSize = kTargetSize;
        benchmark.texQuadCount = loadQuads;
        benchmark.texQuadTemplate = LoadQuad();
        benchmark.benchMaterial = Material::Unlit({1.0f, 0.95f, 0.85f, 0.015f});
        benchmark.benchMaterial->MakeTransparent();
        benchmark.benchCam = AddBenchCamera(*VRManager::Instance()->centerEyeCam, benchmark);
        AddDisplay(node);
        made = &benchmark;
    });
    return *made;
}

void BuildRenderBenchScene(Application& app, const GameSetup& setup) {
    GameSetup standalone = setup;
    standalone.startMode = GameLogic::StartModeEnum::Standalone_NoNetwork;
    AddRenderBenchmark(BuildGame(app, standalone), 0);
}

void BuildFillBenchScene(Application& app, const GameSetup& setup) {
    GameSetup standalone = setup;
    standalone.startMode = GameLogic::StartModeEnum::Standalone_NoNetwork;
    AddRenderBenchmark(BuildGame(app, standalone), kFillQuads);
}

} // namespace Brickvale
