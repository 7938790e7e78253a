/*
 * Hands out the mesh with its node's current world matrix, whatever the viewpoint; the renderer
 * keeps ownership of the mesh.
 */
#include "engine/render/MeshRenderer.h"

namespace Engine {

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) : mesh(std::move(mesh)) {
    shadowCasting = ShadowCasting::On;
    if (material) {
        SetMaterial(std::move(material));
    }
}

Geometry MeshRenderer::Prepare(const Viewpoint&) {
    return {mesh.get(), GetNode().LocalToWorld()};
}

} // namespace Engine
