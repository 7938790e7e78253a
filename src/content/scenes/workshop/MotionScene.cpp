/*
 * Puts the motion test components on coloured blocks under a high camera, with a mass of sparks
 * and an input probe beside them. The stage comes first, and its camera is then moved back and up
 * to take in the wider scene.
 */
#include "content/scenes/workshop/DevToolScenes.h"
#include "content/scenes/workshop/DevToolStage.h"
#include "engine/core/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "foundation/ColorExt.h"
#include "tools/testbed/MotionTests.h"

using namespace Engine;
namespace Colors = KVCommon::ColorExt;

namespace Brickvale {

namespace {

constexpr Vector3 kEye{0, 70, -95};
constexpr float kSparkSize = 0.4f;

Node& AddBlock(Node& root, std::string name, Vector3 position, Color color) {
    Node& node = root.AddChild(std::move(name));
    node.SetLocalPosition(position);
    node.SetLocalScale(Vector3::One() * 3);
    node.AddComponent<MeshRenderer>(UnitMeshes::Cube(), Material::Lit(color));
    return node;
}

Template Spark() {
    // The material is created with the template and captured, so that the many sparks share it
    // instead of making one each.
    return {"Spark", [material = Material::Lit(Colors::kKhaki)](Node& spark) {
                spark.SetLocalScale(Vector3::One() * kSparkSize);
                spark.AddComponent<MeshRenderer>(UnitMeshes::Cube(), material);
            }};
}

} // namespace

void BuildMotionScene(Application& app, const GameSetup& setup) {
    AddStageDevices(app, setup);
    app.GetScene().Build([](Node& root) {
        // Replaces the stage's own pose. The vector from the eye to the origin is -kEye, so the
        // camera looks at the origin from about 118 units away.
        AddStage(root).GetNode().SetPose(kEye, Quaternion::LookRotation(-kEye));

        AddBlock(root, "Pulse (arrow keys)", {0, 2, 0}, Colors::kOrangeRed).AddComponent<MovePulse>();
        // Starts at x = -20 and drifts along +x, past the other blocks.
        AddBlock(root, "Drifter", {-20, 2, 10}, Colors::kGold).AddComponent<MoveConstant>().speed = {1, 0, 0};
        AddBlock(root, "Bobber", {12, 4, 0}, Colors::kCornflowerBlue).AddComponent<TestHotReload>().speed = 3;

        root.AddChild("Sparks", [](Node& sparks) {
            auto& mass = sparks.AddComponent<ParticleMassTest>();
            mass.prefab = Spark();
        });
        root.AddChild("Input probe").AddComponent<TestScript>();
    });
}

} // namespace Brickvale
