#pragma once

#include "engine/core/Component.h"

namespace Brickvale {

/// While the host has the remote view on, sends it what the camera on this node sees. The camera needs a target.
class SendScreenShot final : public Engine::Component {
public:
    /// Seconds between two pictures.
    float syncInterval = 0.5f;

private:
    void OnUpdate() override;

    float mTimeSince = 0.0f;
};

} // namespace Brickvale
