#pragma once

#include "engine/core/Node.h"

#include <vector>

namespace Brickvale {

/// Hangs below and in front of the head, and turns with its yaw only.
class VRBelt final : public Engine::Component {
public:
    /// The head.
    Engine::Ref<Engine::Node> refPoint;
    /// Metres.
    Engine::Vector3 offset{0, -0.5f, 0.2f};

protected:
    void OnLateUpdate() override;
};

/// Rides on the off hand's controller, on the side that faces the main hand.
class VRQuickMenu final : public Engine::Component {
public:
    /// From the left controller's "ControllerAnchor"; negated on the right one.
    Engine::Vector3 offset;
    Engine::Vector3 scale = Engine::Vector3::One();

protected:
    void OnStart() override;

private:
    void AttachToOffHand(bool rightMain);
};

/// Shows one list of nodes in VR, and another outside it.
class VRGameObjectSetup : public Engine::Component {
public:
    std::vector<Engine::Ref<Engine::Node>> vrEnabledObjects;
    std::vector<Engine::Ref<Engine::Node>> vrDisabledObjects;

protected:
    void OnStart() override;

    void ShowFor(bool vrEnabled) const;
};

/// The same for a menu, whose passthrough switch shows in table-top mode only.
class VRMenuLogic final : public VRGameObjectSetup {
public:
    Engine::Ref<Engine::Node> mixedRealityToggle;

protected:
    void OnEnable() override;
    void OnStart() override;
};

} // namespace Brickvale
