#pragma once

#include "engine/core/Node.h"

namespace Engine {

/// Fades everything drawn on and below its node, opaque materials too. Nested groups multiply.
class AlphaGroup final : public Component {
public:
    float alpha = 1;

    ~AlphaGroup() override;

    /// The product of the enabled groups on `node` and above it.
    static float AlphaOf(const Node& node);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Engine
