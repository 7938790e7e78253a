#pragma once

#include "engine/render/Drawable.h"
#include "engine/render/Mesh.h"

#include <vector>

namespace Engine {

/// Draws a ribbon through points, always turned towards the camera. Colour and width blend from start to end.
class LineRenderer final : public Drawable {
public:
    std::vector<Vector3> positions;

    /// Otherwise the positions are local to the node.
    bool worldSpace = true;

    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 1};

    /// World units.
    float startWidth = 0.02f;
    float endWidth = 0.02f;

    /// Starts with a blended, unlit material.
    LineRenderer();

    Geometry Prepare(const Viewpoint& viewpoint) override;

private:
    Mesh mRibbon;
};

} // namespace Engine
