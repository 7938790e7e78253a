/*
 * Builds the stage with a MeasureIt set to seconds and, on a tumbling cube, the demo that
 * exercises it.
 */
#include "content/scenes/workshop/DevToolScenes.h"
#include "content/scenes/workshop/DevToolStage.h"
#include "engine/core/Application.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "tools/debug/MeasureIt.h"
#include "tools/debug/MeasureItDemo.h"

using namespace Engine;

namespace Brickvale {

void BuildMeasureScene(Application& app, const GameSetup& setup) {
    // The devices are added before the scene's nodes are built.
    AddStageDevices(app, setup);
    app.GetScene().Build([](Node& root) {
        AddStage(root);
        // The demo names its pauses in seconds.
        root.AddChild("Measure It").AddComponent<MeasureIt>().Unit = MeasureUnit::Seconds;
        // One node is both the visible cube and the demo's home.
        Node& cube = root.AddChild("Tumbler");
        cube.AddComponent<MeshRenderer>(UnitMeshes::Cube(), Material::Lit(Color::FromHex(0xFFC247)));
        cube.AddComponent<MeasureItDemo>();
    });
}

} // namespace Brickvale
