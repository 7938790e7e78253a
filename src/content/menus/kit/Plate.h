#pragma once

#include "engine/render/MeshRenderer.h"

#include <string>

namespace Engine {
class TextLabel;
}

namespace Brickvale::Kit {

/// A rounded rectangle centred on its node, for the materials of the theme.
class Plate final : public Engine::MeshRenderer {
public:
    /// When set, the plate takes the size of this label's text plus `padding` on each side.
    Engine::Ref<Engine::TextLabel> fitTo;
    Engine::Vector2 padding;

    /// Sizes are in points.
    Plate(Engine::Vector2 size, std::shared_ptr<Engine::Material> material, int order);

    void SetSize(Engine::Vector2 size);

    Engine::Geometry Prepare(const Engine::Viewpoint& viewpoint) override;

private:
    std::string mFittedText;
};

} // namespace Brickvale::Kit
