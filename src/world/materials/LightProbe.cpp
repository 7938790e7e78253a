/*
 * Draws the developer view of one light probe. It climbs to the collection above the probe,
 * follows that to the source mesh and picks out the assigned vertex there. The sampled cells
 * appear as lines from the vertex and, around the unit cell at the origin, as lines and boxes. A
 * link that is absent on the way ends the drawing early.
 */
#include "world/materials/LightProbe.h"

#include "engine/core/Log.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

using namespace Engine;

namespace Brickvale {
namespace {

Matrix4 LocalTransform(const Node* node) {
    return node ? Matrix4::Compose(node->LocalPosition(), node->LocalRotation(), node->LocalScale()) : Matrix4();
}

void DrawOutline(const Mesh& mesh, const Matrix4& transform) {
    const std::vector<uint32_t> indices = mesh.AllIndices();
    for (size_t i = 0; i < indices.size(); ++i) {
        // Closes each triangle on itself: corners 3, 4 and 5 link to 4, 5 and 3.
        const size_t next = i % 3 == 2 ? i - 2 : i + 1;
        DebugDraw::Line(transform.TransformPoint(mesh.Positions()[indices[i]]),
                        transform.TransformPoint(mesh.Positions()[indices[next]]), Color::Gray());
    }
}

} // namespace

void LightProbe::DrawGizmos() const {
    const auto* collection = GetNode().GetComponentInParents<LightProbeCollection>(Inactive::Include);
    // An index of -1, the default, means that no vertex has been assigned yet.
    if (assignedVertexIndex < 0 || !collection || !collection->sourceMeshTransform) {
        return;
    }
    const Node& source = *collection->sourceMeshTransform;
    const auto* renderer = source.GetComponent<MeshRenderer>();
    if (!renderer) {
        Log::Error("No MeshFilter/Mesh found in Transform {}", source.name);
        return;
    }
    if (!renderer->mesh) {
        Log::Error("No preview mesh {}", GetNode().name);
        return;
    }
    const Mesh& mesh = *renderer->mesh;
    const auto index = static_cast<size_t>(assignedVertexIndex);
    if (index >= mesh.Positions().size()) {
        return;
    }

    const Matrix4 transform = LocalTransform(collection->additionalParentTransform) * LocalTransform(&source);
    const Vector3 vertex = transform.TransformPoint(mesh.Positions()[index]);
    // The block's cell spans 0 to 1 on each axis, so an offset of (0, 1, 0) puts its box around
    // (0.5, 1.5, 0.5).
    const Vector3 centre = Vector3::One() / 2;
    DrawOutline(mesh, transform);
    DebugDraw::Sphere(vertex, 0.1f, Color::Blue());
    for (const Vector3& offset : probeVectors) {
        DebugDraw::Line(vertex, vertex + offset, Color::Green());
        DebugDraw::Line(centre, centre + offset, Color::Green());
        DebugDraw::Box(Bounds::FromCenterSize(centre + offset, Vector3::One()), {1, 0.5f, 0});
    }
    if (index < mesh.Normals().size()) {
        DebugDraw::Line(vertex, vertex + source.Rotation() * mesh.Normals()[index], Color::White());
    }
}

} // namespace Brickvale
