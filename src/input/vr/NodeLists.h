#pragma once

#include "engine/core/Node.h"

#include <span>

namespace Brickvale {

/// Passes over nodes that are gone.
inline void SetAllActive(std::span<const Engine::Ref<Engine::Node>> nodes, bool active) {
    for (Engine::Node* node : nodes) {
        if (node) {
            node->SetActive(active);
        }
    }
}

} // namespace Brickvale
