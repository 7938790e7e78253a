#pragma once

#include "engine/core/Node.h"

#include <vector>

namespace Brickvale {

/// A rectangle, centred on its node, that a pointer can hit on a `Canvas`.
class PointerTarget final : public Engine::Component {
public:
    Engine::Vector2 size;

    explicit PointerTarget(Engine::Vector2 size) : size(size) {}
};

/// The root of a flat interface. Its own space is in pixels from the bottom left.
class Canvas final : public Engine::Component {
public:
    /// What the keyboard or the gamepad has selected.
    Engine::Ref<Engine::Node> selected;

    /// The nodes of the pointer targets at a position, the one that is drawn last first.
    std::vector<Engine::Ref<Engine::Node>> Raycast(Engine::Vector2 position) const;
};

} // namespace Brickvale
