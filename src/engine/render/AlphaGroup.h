#pragma once

#include "engine/core/Component.h"

namespace Engine {

/// Fades everything drawn on and below its node, opaque materials too. Nested groups multiply.
class AlphaGroup final : public Component {
public:
    float alpha = 1;

    /// The product of the enabled groups on `node` and above it.
    static float AlphaOf(const Node& node);
};

} // namespace Engine
