#pragma once

#include "engine/core/Component.h"
#include "engine/math/Color.h"

#include <cstdint>
#include <memory>

namespace Engine {
class Mesh;
}

namespace KVCommon {
class Gizmos;
}

namespace Brickvale {

/// Draws a mesh's normals, tangents and binormals at its vertices, as lines in world space. Main thread only.
class MeshVertexInfoVisualizer final : public Engine::Component {
public:
    enum InfoType : uint32_t { None = 0, Normal = 2, Tangent = 4, Binormal = 8 };

    static constexpr Engine::Color kNormalColor{1, 0, 1, 1};
    static constexpr Engine::Color kTangentColor{0, 1, 0, 1};
    static constexpr Engine::Color kBinormalColor{0, 0, 1, 1};

    /// When none, the mesh of a `MeshRenderer` on the same node, taken when the component is enabled.
    std::shared_ptr<const Engine::Mesh> mesh;
    uint32_t infoType = Normal;
    /// Line length in units; a negative one is taken as positive, and so stored.
    float scale = 0.05f;

    /// Whether any of the flags is set.
    bool EnableInfoType(uint32_t flags) const { return (infoType & flags) != 0; }

    void DrawGizmos(KVCommon::Gizmos& gizmos);

protected:
    void OnEnable() override;
};

} // namespace Brickvale
