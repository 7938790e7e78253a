#pragma once

#include "engine/core/Node.h"

namespace Engine {
class Camera;
}

namespace Brickvale {

/// What belongs to one player's slot: the figure, its cameras and where the view hangs with and without a headset.
class PlayerComponentInfo final : public Engine::Component {
public:
    int slot = 0;
    Engine::Ref<Engine::Node> playerObject;
    Engine::Ref<Engine::Camera> playerCam;
    Engine::Ref<Engine::Camera> uiCam;
    Engine::Ref<Engine::Node> CamParentNonVR;
    Engine::Ref<Engine::Node> CamParentVR;
    bool isVRPlayer = false;
};

} // namespace Brickvale
