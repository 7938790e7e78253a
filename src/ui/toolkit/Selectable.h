#pragma once

#include "engine/core/Component.h"

namespace Brickvale {

/// Base of the elements that take pointer events.
class Selectable : public Engine::Component {
public:
    /// An element that is not interactable ignores clicks.
    bool interactable = true;

    bool TakesInput() const { return interactable && IsActiveAndEnabled(); }

    virtual void OnPointerEnter() {}
    virtual void OnPointerExit() {}
    virtual void OnPointerDown() {}
    virtual void OnPointerUp() {}
};

} // namespace Brickvale
