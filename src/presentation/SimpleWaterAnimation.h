#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

#include <memory>

namespace Engine {
class Material;
}

namespace Brickvale {

/// Scrolls the main texture of the renderer on its node, and its "_DetailAlbedoMap" at half the speed.
class SimpleWaterAnimation final : public Engine::Component {
public:
    /// Repeats of the texture in a second.
    Engine::Vector2 flowDir{1, 1};

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    std::shared_ptr<Engine::Material> mMaterial;
};

} // namespace Brickvale
