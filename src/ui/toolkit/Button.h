/*
 * Raises Clicked for a press only while TakesInput() allows it, and remembers between the enter
 * and exit events that the pointer is on the button.
 */
#pragma once

#include "engine/core/Event.h"
#include "ui/toolkit/Selectable.h"

namespace Brickvale {

class Button final : public Selectable {
public:
    Engine::Event<> Clicked;

    bool IsPointedAt() const { return mPointedAt; }
    void OnPointerEnter() override { mPointedAt = true; }
    void OnPointerExit() override { mPointedAt = false; }

    /// A click of the primary pointer button.
    void Press() {
        if (TakesInput()) {
            Clicked.Raise();
        }
    }

private:
    bool mPointedAt = false;
};

} // namespace Brickvale
