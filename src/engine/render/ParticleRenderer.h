#pragma once

#include "engine/render/Drawable.h"
#include "engine/render/Mesh.h"

#include <memory>

namespace Engine {

/// Draws the particles of the `ParticleSystem` on its node as squares that face the camera.
class ParticleRenderer final : public Drawable {
public:
    /// Without a material it takes `Material::Particle()`.
    explicit ParticleRenderer(std::shared_ptr<Material> material = {});

    Geometry Prepare(const Viewpoint& viewpoint) override;

    /// A white dot with a soft edge, for smoke, sparks and glows.
    static const std::shared_ptr<Texture>& SoftDot();

private:
    Mesh mSquares;
};

} // namespace Engine
