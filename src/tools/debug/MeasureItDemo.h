#pragma once

#include "engine/gui/GuiDevice.h"
#include "engine/math/Shapes.h"

namespace Brickvale {

/// Shows `MeasureIt` at work: it counts clicks and times the pauses between them, follows the pointer on each click,
/// tumbles all the while, and lists every slot in a window.
class MeasureItDemo final : public Engine::GuiComponent {
protected:
    void OnUpdate() override;
    void OnGui() override;

private:
    void MoveToPointer();
    void ShowSlots();

    Engine::Rect mSlotsWindow{20, 20, 420, 160};
};

} // namespace Brickvale
