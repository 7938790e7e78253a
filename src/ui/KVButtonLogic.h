#pragma once

#include "engine/core/Node.h"

#include <any>
#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {
class Material;
class MeshRenderer;
} // namespace Engine

namespace Brickvale {

class Button;

/// The look and the navigation flags of a 3D button. Its node also carries a `Button` and a `TriggerLogic`.
class KVButtonLogic final : public Engine::Component {
public:
    enum class State : int32_t { Default, Selected, Disabled };

    /// The meshes on and below these show the state. The first one's own material is the default look.
    std::vector<Engine::Ref<Engine::Node>> visibleStatusObjects;
    std::shared_ptr<Engine::Material> selectMaterial;
    std::shared_ptr<Engine::Material> disabledMaterial;
    /// The gamepad starts here when it has no selection.
    bool isDefaultSelected = false;
    bool disableControllerNavigation = false;
    /// Shown while hovered and not disabled. Optional.
    Engine::Ref<Engine::Node> hoveredViz;
    /// For the menu that owns the button: a host's invite code, a player.
    std::any additionalData;

    State ButState() const { return mState; }
    /// A disabled button takes no clicks and dims its texts and sprites. `Selected` is not exclusive.
    void SetState(State state);
    /// `Default` or `Disabled`.
    void SetAvailable(bool available) { SetState(available ? State::Default : State::Disabled); }
    void Select() { SetState(State::Selected); }
    void ToggleDisabled() { SetAvailable(mState == State::Disabled); }

    Button& GetButton() const;
    /// Runs the click handlers, whatever the state.
    void Click();

protected:
    void OnCreate() override;

private:
    void FindRenderers();

    std::vector<Engine::Ref<Engine::MeshRenderer>> mRenderers;
    std::shared_ptr<Engine::Material> mDefaultMaterial;
    State mState = State::Default;
    bool mRenderersFound = false;
};

} // namespace Brickvale
