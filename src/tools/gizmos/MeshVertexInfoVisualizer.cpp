/*
 * Draws one line per vertex for each chosen kind of direction, after the node has taken the mesh
 * data to world space. `OnEnable` looks for a mesh when none is set, and `DrawGizmos` does nothing
 * without one.
 */
#include "tools/gizmos/MeshVertexInfoVisualizer.h"

#include "engine/core/Node.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "foundation/Gizmos.h"

#include <cmath>

using namespace Engine;

namespace Brickvale {

void MeshVertexInfoVisualizer::OnEnable() {
    if (!mesh) {
        if (const MeshRenderer* renderer = GetNode().GetComponent<MeshRenderer>()) {
            mesh = renderer->mesh;
        }
    }
}

void MeshVertexInfoVisualizer::DrawGizmos(KVCommon::Gizmos& gizmos) {
    if (!mesh) {
        return;
    }
    scale = std::abs(scale);
    const Node& node = GetNode();
    const std::span<const Vector3> positions = mesh->Positions();
    const std::span<const Vector3> normals = mesh->Normals();
    const std::span<const Vector4> tangents = mesh->Tangents();
    // The binormal is computed from the other two, so choosing it alone still reads both normals
    // and tangents.
    const bool readNormal = EnableInfoType(Normal | Binormal);
    const bool readTangent = EnableInfoType(Tangent | Binormal);
    for (size_t i = 0; i < positions.size(); ++i) {
        const Vector3 position = node.TransformPoint(positions[i]);
        // A mesh with too few normals gives a zero vector here, and so a line without length.
        const Vector3 normal = readNormal && i < normals.size() ? node.TransformDirection(normals[i]) : Vector3();
        const Vector4 tangent = readTangent && i < tangents.size() ? tangents[i] : Vector4();
        const Vector3 tangentDirection = node.TransformDirection({tangent.x, tangent.y, tangent.z});
        if (EnableInfoType(Normal)) {
            gizmos.Line(position, position + normal * scale, kNormalColor);
        }
        if (EnableInfoType(Tangent)) {
            gizmos.Line(position, position + tangentDirection * scale, kTangentColor);
        }
        if (EnableInfoType(Binormal)) {
            // The sign of w tells which way the binormal points, as mirrored texture coordinates
            // flip it; zero counts as positive.
            const float handedness = tangent.w >= 0 ? 1.0f : -1.0f;
            gizmos.Line(position, position + Cross(normal, tangentDirection) * handedness * scale, kBinormalColor);
        }
    }
}

} // namespace Brickvale
