/*
 * Rebuilds a ribbon for each camera. Every point becomes two vertices, set apart at right angles
 * to both the line's heading and the view towards the point, and two triangles join each pair of
 * neighbours. The vertices are already in world space, so the returned geometry keeps its identity
 * matrix.
 */
#include "engine/render/LineRenderer.h"

#include "engine/render/Material.h"

#include <algorithm>

namespace Engine {

LineRenderer::LineRenderer() {
    SetMaterial(Material::Particle());
}

Geometry LineRenderer::Prepare(const Viewpoint& viewpoint) {
    if (positions.size() < 2) {
        return {};
    }
    const size_t last = positions.size() - 1;
    const Matrix4 toWorld = worldSpace ? Matrix4() : GetNode().LocalToWorld();

    std::vector<Vector3> vertices;
    std::vector<Color32> colors;
    std::vector<Vector2> uvs;
    std::vector<uint32_t> indices;
    for (size_t i = 0; i <= last; ++i) {
        const float along = static_cast<float>(i) / static_cast<float>(last);
        const Vector3 point = toWorld.TransformPoint(positions[i]);
        // Runs from the previous point to the next, which smooths the corners; at either end it
        // covers just the one segment.
        const Vector3 heading =
            toWorld.TransformVector(positions[std::min(i + 1, last)] - positions[i > 0 ? i - 1 : 0]);
        const Vector3 across = Normalized(Cross(Normalized(heading), point - viewpoint.position));
        const Vector3 side = across * (Lerp(startWidth, endWidth, along) / 2);

        const auto first = static_cast<uint32_t>(vertices.size());
        vertices.insert(vertices.end(), {point - side, point + side});
        colors.insert(colors.end(), 2, ToColor32(Lerp(startColor, endColor, along)));
        uvs.insert(uvs.end(), {{along, 0}, {along, 1}});
        if (i < last) {
            // Points 0 and 1 own vertices 0 to 3 and give the triangles 0, 2, 1 and 2, 3, 1.
            indices.insert(indices.end(), {first, first + 2, first + 1, first + 2, first + 3, first + 1});
        }
    }
    // Positions go first: they set the vertex count against which the other streams and the
    // indices are checked.
    mRibbon.SetPositions(vertices);
    mRibbon.SetColors(colors);
    mRibbon.SetUVs(0, uvs);
    mRibbon.SetIndices(indices);
    return {&mRibbon};
}

} // namespace Engine
