#pragma once

#include "ui/toolkit/Dropdown.h"

namespace Brickvale {

/// A dropdown whose open list follows its canvas's selection, unless the pointer is over it.
class ExpandedDropdown final : public Dropdown {
public:
    /// Null does nothing; a node that is no row scrolls to the top.
    void ScrollTo(const Engine::Node* row);
    void ScrollToIndex(int index);

    bool IsMouseOver() const { return mMouseOver; }
    void OnPointerEnter() override { mMouseOver = true; }
    void OnPointerExit() override { mMouseOver = false; }

protected:
    void OnUpdate() override;

private:
    bool mMouseOver = false;
};

} // namespace Brickvale
