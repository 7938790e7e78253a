#pragma once

#include "engine/core/Node.h"
#include "engine/math/Color.h"

#include <cstdint>

namespace Engine {

enum class LightShadows : uint8_t { None, Hard, Soft };

/// A directional light that shines along its node's forward axis. Of several, the one enabled last is used.
class Light final : public Component {
public:
    Color color{1, 1, 1, 1};
    float intensity = 1;
    LightShadows shadows = LightShadows::None;

    /// The share of this light that a shadow takes away.
    float shadowStrength = 1;

    /// Only cameras that see one of these layers are lit by it, so an icon camera can have a light of its own.
    LayerMask cullingMask = kAllLayers;

    ~Light() override;

    /// The light for a camera with this mask, or null.
    static Light* For(LayerMask cameraMask);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Engine
