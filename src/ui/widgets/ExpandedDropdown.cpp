/*
 * Keeps the row that the canvas has selected in view, by turning its index into a scrollbar value
 * on each update.
 */
#include "ui/widgets/ExpandedDropdown.h"

#include "ui/toolkit/Canvas.h"
#include "ui/toolkit/ScrollView.h"

#include <algorithm>

using namespace Engine;

namespace Brickvale {

void ExpandedDropdown::ScrollTo(const Node* row) {
    if (row) {
        const auto found = std::ranges::find(rows, row, &Ref<Node>::Get);
        // For -1 the share is negative, and the clamping here and in `SetValue` leads to the top
        // in either direction.
        ScrollToIndex(found != rows.end() ? static_cast<int>(found - rows.begin()) : -1);
    }
}

void ExpandedDropdown::ScrollToIndex(int index) {
    constexpr float kMinValue = 0.001f;
    ScrollView* view = TakesInput() ? GetNode().GetComponentInChildren<ScrollView>() : nullptr;
    // A single row would make the division below one by zero.
    if (!view || rows.size() <= 1) {
        return;
    }
    // Row 2 of 5 gives 2 / 4 = 0.5.
    const float share = static_cast<float>(index) / static_cast<float>(rows.size() - 1);
    view->SetValue(std::max(view->topToBottom ? share : 1.0f - share, kMinValue));
}

void ExpandedDropdown::OnUpdate() {
    const Canvas* canvas = IsOpen() && !mMouseOver ? GetNode().GetComponentInParents<Canvas>() : nullptr;
    if (canvas) {
        ScrollTo(canvas->selected);
    }
}

} // namespace Brickvale
