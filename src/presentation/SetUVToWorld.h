#pragma once

#include "engine/core/Node.h"

#include <memory>

namespace Engine {
class Material;
class MeshRenderer;
} // namespace Engine

namespace Brickvale {

/// Lays a texture over the mesh on its node in world units, projected along the axis that each triangle faces most.
class SetUVToWorld final : public Engine::Component {
public:
    /// `RecalcUVs` then only adds one of these to every mesh renderer on and below the node.
    bool driveToAllChildren = false;

    /// If set, replaces the renderer's materials; with `preserveColor`, by copies in their colours.
    std::shared_ptr<Engine::Material> materialToUse;
    bool preserveColor = false;

    /// Otherwise the texture turns with the node.
    bool includeRotation = false;

    /// Repeats of the texture in a world unit.
    float scale = 1;
    bool applyOnStart = false;

    /// Gives the renderer a copy of its mesh with new texture coordinates.
    void RecalcUVs();
    void Reset();

    static void AddToAllMeshRenderersWithMeshFilters(Engine::Node& node, bool preserveColor,
                                                     const std::shared_ptr<Engine::Material>& material);

protected:
    void OnStart() override;

private:
    void ProjectUVs(Engine::MeshRenderer& renderer) const;
    void ReplaceMaterials(Engine::MeshRenderer& renderer) const;
};

} // namespace Brickvale
