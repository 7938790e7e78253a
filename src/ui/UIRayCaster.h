#pragma once

#include "engine/core/Node.h"

#include <optional>
#include <vector>

namespace Engine {
class Camera;
}

namespace Brickvale {

class Canvas;

/// Passes the mouse on to a flat canvas that is shown on this node: a unit square with a box collider.
class UIRayCaster final : public Engine::Component {
public:
    Engine::Ref<Canvas> canvas;
    /// Draws the canvas into the square's texture.
    Engine::Ref<Engine::Camera> uiCam;

    bool IsPointerOnPlane() const { return PointerOnCanvas().has_value(); }

protected:
    void OnUpdate() override;
    void OnDisable() override;

private:
    using Nodes = std::vector<Engine::Ref<Engine::Node>>;

    std::optional<Engine::Vector2> PointerOnCanvas() const;
    void SendPointerEvents(const Nodes& hits, const Nodes& previous);
    void SendExits(const Nodes& previous) const;

    Nodes mUnderPointer;
};

} // namespace Brickvale
