#pragma once

#include "engine/core/Component.h"

namespace Engine {

/// The ears: put it on the camera. Of several, the one enabled last hears. While none is enabled, all is silent.
class AudioListener final : public Component {
protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Engine
