#pragma once

#include "engine/render/Drawable.h"

#include <memory>

namespace Engine {

/// Draws a mesh where its node is.
class MeshRenderer : public Drawable {
public:
    std::shared_ptr<Mesh> mesh;

    /// Casts shadows, as long as its material is not transparent.
    explicit MeshRenderer(std::shared_ptr<Mesh> mesh = {}, std::shared_ptr<Material> material = {});

    Geometry Prepare(const Viewpoint& viewpoint) override;
};

} // namespace Engine
