/*
 * Checks the gizmo tools without a renderer: drawing goes into a recorder that keeps lines as
 * plain data, so the tests can compare end points and colours. The intersection tests place shapes
 * on their own nodes, link one to another through `other`, step a frame and then read
 * `intersected`. The vertex tests share one mesh between renderer and visualizer, so changes to
 * the mesh show up in the next draw. A last test pins down that debug text refuses to draw.
 */
#include "engine/render/DebugPrimitives.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "foundation/Gizmos.h"
#include "support/EngineTest.h"
#include "tools/gizmos/IntersectionTester.h"
#include "tools/gizmos/MeshVertexInfoVisualizer.h"

#include <stdexcept>

namespace Brickvale {
namespace {

using namespace Engine;

struct RecordedLine {
    Vector3 from;
    Vector3 to;
    Color color;
};

class RecordingGizmos final : public KVCommon::Gizmos {
public:
    void Line(Vector3 from, Vector3 to, Color color) override { lines.push_back({from, to, color}); }

    std::vector<RecordedLine> lines;
};

class IntersectionTesterTest : public Testing::EngineTest {
protected:
    // Gives each tester a node of its own, so that moving one shape leaves the others where they
    // are.
    template <class Tester>
    Tester& Add(Vector3 position) {
        Node& node = root.AddChild("Tester");
        node.SetLocalPosition(position);
        return node.AddComponent<Tester>();
    }

    Color DrawnColor(const ::Geometry::IntersectionTester& tester) {
        RecordingGizmos gizmos;
        tester.DrawGizmos(gizmos);
        // `at(0)` throws when nothing was drawn, so a tester that stays silent fails the test
        // instead of passing with a stale colour.
        return gizmos.lines.at(0).color;
    }

    ::Geometry::RayTester& ray = Add<::Geometry::RayTester>({0.5f, 0.5f, -5});
    ::Geometry::AABBTester& box = Add<::Geometry::AABBTester>({0, 0, 0});
};

TEST_F(IntersectionTesterTest, EachShowsOnlyTheResultOfItsOwnTest) {
    Step();
    EXPECT_FALSE(ray.intersected);
    EXPECT_EQ(DrawnColor(ray), Color::White());

    // The link goes one way. The ray now tests against the box, while the box still has no partner
    // and must stay white although it is being hit.
    ray.other = box;
    Step();
    EXPECT_TRUE(ray.intersected);
    EXPECT_FALSE(box.intersected);
    EXPECT_EQ(DrawnColor(ray), Color::Red());
    EXPECT_EQ(DrawnColor(box), Color::White());

    box.other = ray;
    Step();
    EXPECT_TRUE(box.intersected);
    EXPECT_EQ(DrawnColor(box), Color::Red());
}

TEST_F(IntersectionTesterTest, TestsItsShapesInWorldSpace) {
    struct Case {
        const char* what;
        Vector3 boxPosition;
        Vector3 boxMin;
        Vector3 boxMax;
        bool meets;
    };
    // The ray stands at x 0.5, y 0.5. A unit box at (0, 0, 3) covers x 0 to 1 and is met; at x 4
    // it covers 4 to 5 and is missed. The last case swaps min and max and must still count as the
    // same box.
    const Case cases[] = {
        {"on the ray's line", {0, 0, 3}, {0, 0, 0}, {1, 1, 1}, true},
        {"moved aside", {4, 0, 3}, {0, 0, 0}, {1, 1, 1}, false},
        {"corners given the wrong way round", {0, 0, 3}, {1, 1, 1}, {0, 0, 0}, true},
    };
    ray.other = box;
    for (const Case& c : cases) {
        box.GetNode().SetLocalPosition(c.boxPosition);
        box.min = c.boxMin;
        box.max = c.boxMax;
        Step();
        EXPECT_EQ(ray.intersected, c.meets) << c.what;
    }

    ::Geometry::TriangleTester& triangle = Add<::Geometry::TriangleTester>({0.5f, 0, 5});
    ray.other = triangle;
    Step();
    EXPECT_TRUE(ray.intersected);
    triangle.other = box;
    // The box still has the swapped corners of the last case. At z 4.5 it reaches to z 5.5, so the
    // triangle's node at z 5 lies within its depth.
    box.GetNode().SetLocalPosition({0, 0, 4.5f});
    Step();
    EXPECT_TRUE(triangle.intersected);
}

class VertexVisualizerTest : public Testing::EngineTest {
protected:
    VertexVisualizerTest() {
        const Vector3 positions[] = {{0, 0, 0}, {1, 0, 0}};
        const Vector3 normals[] = {{0, 1, 0}, {0, 1, 0}};
        mesh->SetPositions(positions);
        mesh->SetNormals(normals);
        node.SetLocalPosition({0, 0, 10});
    }

    std::vector<RecordedLine> Draw() {
        RecordingGizmos gizmos;
        visualizer.DrawGizmos(gizmos);
        return gizmos.lines;
    }

    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
    // The renderer is added while the node is being set up, before the visualizer below, which
    // picks up its mesh from it. The declaration order of these three members therefore matters.
    Node& node = root.AddChild("Shown", [this](Node& shown) { shown.AddComponent<MeshRenderer>(mesh); });
    MeshVertexInfoVisualizer& visualizer = node.AddComponent<MeshVertexInfoVisualizer>();
};

TEST_F(VertexVisualizerTest, TakesTheRenderersMeshAndDrawsNormalsOfTheStoredLength) {
    ASSERT_EQ(visualizer.mesh, mesh);
    // The sign is dropped by drawing: after `Draw` the field itself reads 0.1, and the normal ends
    // 0.1 above its vertex rather than below it.
    visualizer.scale = -0.1f;
    const std::vector<RecordedLine> lines = Draw();
    EXPECT_EQ(visualizer.scale, 0.1f);
    ASSERT_EQ(lines.size(), 2u);
    // Vertex (1, 0, 0) on a node at z 10 starts its line at (1, 0, 10), so lines are in world
    // space.
    EXPECT_EQ(lines[1].from, Vector3(1, 0, 10));
    EXPECT_NEAR(lines[1].to.y, 0.1f, 1e-6f);
    EXPECT_EQ(lines[1].color, MeshVertexInfoVisualizer::kNormalColor);
}

TEST_F(VertexVisualizerTest, BuildsBinormalsFromNormalsAndTangentsThatItDoesNotDraw) {
    visualizer.infoType = MeshVertexInfoVisualizer::Binormal;
    visualizer.scale = 1;
    std::vector<RecordedLine> lines = Draw();
    ASSERT_EQ(lines.size(), 2u);
    // Vertices without tangents still yield a line, but one of zero length, which is why the count
    // stays at two.
    EXPECT_EQ(lines[0].to, lines[0].from) << "no tangents, so no binormal";

    // The two tangents differ only in w, which gives the side of the binormal. Normal (0, 1, 0)
    // crossed with tangent (1, 0, 0) is (0, 0, -1); w of -1 turns the second one to (0, 0, 1).
    const Vector4 tangents[] = {{1, 0, 0, 1}, {1, 0, 0, -1}};
    mesh->SetTangents(tangents);
    lines = Draw();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].color, MeshVertexInfoVisualizer::kBinormalColor);
    EXPECT_EQ(lines[0].to - lines[0].from, Cross(Vector3(0, 1, 0), Vector3(1, 0, 0)));
    EXPECT_EQ(lines[1].to - lines[1].from, -Cross(Vector3(0, 1, 0), Vector3(1, 0, 0)));

    // The types are flags that can be combined: two vertices times two chosen types make four
    // lines.
    visualizer.infoType = MeshVertexInfoVisualizer::Normal | MeshVertexInfoVisualizer::Tangent;
    EXPECT_EQ(Draw().size(), 4u);
    visualizer.infoType = MeshVertexInfoVisualizer::None;
    EXPECT_TRUE(Draw().empty());
}

TEST(DebugText, CannotBeDrawn) {
    const DebugCode::DebugText text;
    EXPECT_EQ(text.mColor, DebugCode::DebugText::kYellow);
    EXPECT_THROW(text.Draw(), std::logic_error);
}

} // namespace
} // namespace Brickvale
