#pragma once

#include "engine/core/Component.h"
#include "engine/math/Color.h"

#include <memory>

namespace Engine {
class Material;
class Mesh;
} // namespace Engine

namespace Brickvale {

/// Shows a tinted rectangle of a texture on the quad that its node's mesh renderer draws.
class QuadTextureUV final : public Engine::Component {
public:
    /// In texture coordinates.
    Engine::Vector2 start;
    Engine::Vector2 size{1, 1};

    Engine::Color col = Engine::Color::White();
    bool createMaterialCopy = true;

    void Apply();

    /// The renderer's material, from the start on.
    const std::shared_ptr<Engine::Material>& QuadMat() const { return mQuadMat; }

protected:
    void OnStart() override;

private:
    std::shared_ptr<Engine::Mesh> mQuadMesh;
    std::shared_ptr<Engine::Material> mQuadMat;
};

} // namespace Brickvale
