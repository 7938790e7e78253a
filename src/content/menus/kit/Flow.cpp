/*
 * Computes a fixed set of cells once, then hands them to the active children in order on every
 * late update.
 */
#include "content/menus/kit/Flow.h"

using namespace Engine;

namespace Brickvale::Kit {

Flow::Flow(Area area, int columns, float rowHeight) {
    // Each row also takes a gap: a height of 230 with rows of 66 shrinks to 150, 70 and -10, which
    // gives three rows. At least one must fit, as Cell() returns the first.
    while (area.size.y >= rowHeight) {
        const std::vector<Area> row = area.TakeTop(rowHeight).Columns(columns);
        mCells.insert(mCells.end(), row.begin(), row.end());
    }
}

void Flow::OnLateUpdate() {
    size_t cell = 0;
    for (Node* child : GetNode().Children()) {
        if (child->IsActive()) {
            BV_ASSERT(cell < mCells.size());
            // Hidden children use up no cell. A position set elsewhere is overwritten here.
            child->SetLocalPosition({mCells[cell++].center * kMetresPerPoint, 0.0f});
        }
    }
}

Flow& AddFlow(Node& parent, std::string name, const Area& area, int columns, float rowHeight) {
    return parent.AddChild(std::move(name)).AddComponent<Flow>(area, columns, rowHeight);
}

} // namespace Brickvale::Kit
