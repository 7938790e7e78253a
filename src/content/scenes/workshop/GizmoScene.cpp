/*
 * Shows the gizmo tools side by side in front of the stage's camera: intersection testers on the
 * left, a ball with its vertex directions drawn on the right, and coloured axes inside a grey
 * frame. Devices are added first, then one build callback fills the root. The testers hold
 * references to one another, so they are created first and linked last.
 */
#include "content/scenes/workshop/DevToolScenes.h"
#include "content/scenes/workshop/DevToolStage.h"
#include "engine/core/Application.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "foundation/ColorExt.h"
#include "tools/gizmos/GizmoView.h"
#include "tools/gizmos/IntersectionTester.h"
#include "tools/gizmos/MeshVertexInfoVisualizer.h"
#include "tools/testbed/MotionTests.h"

#include <vector>

using namespace Engine;

namespace Brickvale {

namespace {

using Visualizer = MeshVertexInfoVisualizer;

/// A ray and a triangle that a bobbing box passes now and then.
void AddTesters(Node& root) {
    auto& ray = root.AddChild("Ray").AddComponent<::Geometry::RayTester>();
    // The ray runs level at y = 1, the box starts at y = -1 and the triangle sits at y = -2, so
    // the bobbing carries the box towards one and away from the other.
    ray.GetNode().SetLocalPosition({-6, 1, 0});
    ray.dir = Vector3::Right();

    Node& bobber = root.AddChild("Box");
    bobber.SetLocalPosition({-1, -1, 0});
    bobber.AddComponent<TestHotReload>().speed = 1.5f;
    auto& box = bobber.AddComponent<::Geometry::AABBTester>();

    auto& triangle = root.AddChild("Triangle").AddComponent<::Geometry::TriangleTester>();
    triangle.GetNode().SetLocalPosition({-0.5f, -2, 0});

    // Linked once all three exist: the ray and the box test each other, and the triangle tests the
    // box.
    ray.other = box;
    box.other = ray;
    triangle.other = box;
}

/// A coarse ball whose tangents run along its parallels, eastwards, so that the binormals point to its north pole.
std::shared_ptr<Mesh> TangentBall() {
    constexpr int kRings = 8;
    std::shared_ptr<Mesh> mesh = MeshBuilder().AddSphere({}, 0.5f, kRings).Build();
    // One tangent for each normal, in the same order, since both lists are matched to the vertices
    // by index.
    std::vector<Vector4> tangents;
    for (const Vector3 normal : mesh->Normals()) {
        const Vector3 east = Normalized(Cross(Vector3::Up(), normal));
        tangents.emplace_back(east.x, east.y, east.z, -1.0f);
    }
    mesh->SetTangents(tangents);
    return mesh;
}

void AddVisualizedMesh(Node& root) {
    Node& node = root.AddChild("Vertices", [](Node& shown) {
        shown.SetLocalPosition({3.5f, 2, 0});
        shown.SetLocalRotation(Quaternion::FromEuler(20, 35, 0));
        shown.AddComponent<MeshRenderer>(TangentBall(), Material::Lit(KVCommon::ColorExt::kCornflowerBlue));
        auto& visualizer = shown.AddComponent<Visualizer>();
        visualizer.infoType = Visualizer::Normal | Visualizer::Tangent | Visualizer::Binormal;
        visualizer.scale = 0.25f;
    });
    // The ball's radius of 0.5 becomes 1 in the scene.
    node.SetLocalScale(Vector3::One() * 2);
}

void AddAxes(GizmoView& view) {
    constexpr float kLength = 1.5f;
    const Vector3 origin{-6, -3, 0};
    // From (-6, -3, 0) the red line ends at (-4.5, -3, 0), the green at (-6, -1.5, 0) and the blue
    // at (-6, -3, 1.5). Blue points away from the viewer and so looks shorter.
    view.lines = {
        {origin, origin + Vector3::Right() * kLength, Color::Red()},
        {origin, origin + Vector3::Up() * kLength, Color::Green()},
        {origin, origin + Vector3::Forward() * kLength, Color::Blue()},
    };
    view.boxes = {{{-7, -4, -1}, {7, 4, 1}, KVCommon::ColorExt::kGray}};
}

} // namespace

void BuildGizmoScene(Application& app, const GameSetup& setup) {
    AddStageDevices(app, setup);
    app.GetScene().Build([](Node& root) {
        AddStage(root);
        AddTesters(root);
        AddVisualizedMesh(root);
        AddAxes(root.AddChild("Gizmos").AddComponent<GizmoView>());
    });
}

} // namespace Brickvale
