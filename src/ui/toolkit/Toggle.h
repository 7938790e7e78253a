#pragma once

#include "engine/core/Event.h"
#include "ui/toolkit/Selectable.h"

namespace Brickvale {

class Toggle final : public Selectable {
public:
    bool isOn = false;
    Engine::Event<bool> Toggled;

    /// A click of the primary pointer button.
    void Press() {
        if (TakesInput()) {
            isOn = !isOn;
            Toggled.Raise(isOn);
        }
    }
};

} // namespace Brickvale
