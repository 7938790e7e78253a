/*
 * Draws a plate as one quad whose corners tell the material where the rounded shape lies. The
 * constructor gives the plate a mesh of its own and SetSize refills it, so plates of different
 * sizes can share a material. With `fitTo` set, Prepare measures the label and resizes the quad
 * before the base class prepares it.
 */
#include "content/menus/kit/Plate.h"

#include "content/menus/kit/Area.h"
#include "engine/render/Mesh.h"
#include "engine/text/TextLabel.h"
#include "engine/text/TextLayout.h"

#include <array>

using namespace Engine;

namespace Brickvale::Kit {

Plate::Plate(Vector2 size, std::shared_ptr<Material> material, int order)
    : MeshRenderer(std::make_shared<Mesh>(), std::move(material)) {
    shadowCasting = ShadowCasting::Off;
    receiveShadows = false;
    sortingOrder = order;
    SetSize(size);
}

void Plate::SetSize(Vector2 size) {
    // The quad reaches beyond the shape, to leave room for its smooth edge.
    constexpr float kMargin = 2.0f;
    constexpr std::array<Vector2, 4> kCorners = {{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}};
    constexpr std::array<uint32_t, 6> kIndices = {0, 1, 2, 0, 2, 3};

    const Vector2 extents = size / 2.0f;
    std::vector<Vector3> positions;
    std::vector<Vector4> shape;
    for (Vector2 corner : kCorners) {
        const Vector2 point = Scale(corner, extents) + corner * kMargin;
        positions.emplace_back(point * kMetresPerPoint, 0.0f);
        // Position and half size, both in points. A plate of 100 by 40 has 52, 22, 50, 20 at its
        // upper right corner.
        shape.emplace_back(point.x, point.y, extents.x, extents.y);
    }
    mesh->SetPositions(positions);
    mesh->SetUVs(0, shape);
    mesh->SetIndices(kIndices);
}

Geometry Plate::Prepare(const Viewpoint& viewpoint) {
    // Compares the text alone, so a change of `padding` by itself does not resize the plate. An
    // empty label keeps the size from the constructor, because `mFittedText` starts empty too.
    if (fitTo && fitTo->text != mFittedText) {
        mFittedText = fitTo->text;
        SetSize(fitTo->Layout().extent / kMetresPerPoint + padding * 2.0f);
    }
    return MeshRenderer::Prepare(viewpoint);
}

} // namespace Brickvale::Kit
