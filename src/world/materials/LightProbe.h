#pragma once

#include "engine/core/Node.h"
#include "engine/math/Color.h"

#include <vector>

namespace Brickvale {

/// Marks a source mesh of block types. The `LightProbe`s on its node's direct children serve that mesh's vertices.
class LightProbeCollection final : public Engine::Component {
public:
    Engine::Ref<Engine::Node> sourceMeshTransform;
    /// Only for the developer view: applied on top of the source's own transform.
    Engine::Ref<Engine::Node> additionalParentTransform;
};

/// Says from which cells one vertex of a source mesh takes its light.
class LightProbe final : public Engine::Component {
public:
    int assignedVertexIndex = -1;
    /// Offsets from the block's cell. Without any, the vertex takes the light of that cell.
    std::vector<Engine::Vector3> probeVectors;

    /// A developer view, for one frame: the mesh in outline, the vertex and the cells that it samples.
    void DrawGizmos() const;
};

/// A light source of the first-generation terrain.
struct LightCube {
    Engine::Vector3 mOffset;
    Engine::Vector3 mChunkBasePos;
    Engine::Color mColor;
};

} // namespace Brickvale
