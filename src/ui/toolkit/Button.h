#pragma once

#include "engine/core/Event.h"
#include "ui/toolkit/Selectable.h"

namespace Brickvale {

class Button final : public Selectable {
public:
    Engine::Event<> Clicked;

    /// A click of the primary pointer button.
    void Press() {
        if (TakesInput()) {
            Clicked.Raise();
        }
    }
};

} // namespace Brickvale
