/*
 * Cuts rectangles into strips and cells for the layouts. The four Take methods share one helper
 * that works on either axis, and Grid is built from them on a copy.
 */
#include "content/menus/kit/Area.h"

namespace Brickvale::Kit {
namespace {

/// `side` is 1 for the end of the axis and -1 for its start.
Area TakeStrip(Area& from, int axis, float side, float extent, float gap) {
    Area strip = from;
    strip.size[axis] = extent;
    // Uses the size before the cut, so it must stay above the lines that shrink `from`. From a
    // height of 100 centred on 0, a strip of 20 at the top with a gap of 10 is centred on 40; the
    // rest is 70 high, centred on -15.
    strip.center[axis] += side * (from.size[axis] - extent) / 2.0f;
    from.size[axis] -= extent + gap;
    from.center[axis] -= side * (extent + gap) / 2.0f;
    return strip;
}

} // namespace

Area Area::TakeTop(float height, float gap) {
    return TakeStrip(*this, 1, 1.0f, height, gap);
}

Area Area::TakeBottom(float height, float gap) {
    return TakeStrip(*this, 1, -1.0f, height, gap);
}

Area Area::TakeLeft(float width, float gap) {
    return TakeStrip(*this, 0, -1.0f, width, gap);
}

Area Area::TakeRight(float width, float gap) {
    return TakeStrip(*this, 0, 1.0f, width, gap);
}

Area Area::Inset(float horizontal, float vertical) const {
    // Negative values enlarge the area, which the hover plates rely on.
    return {center, {size.x - 2.0f * horizontal, size.y - 2.0f * vertical}};
}

std::vector<Area> Area::Grid(int columns, int rows, float gap) const {
    // One gap is added because n cells have only n - 1 gaps between them: 1172 points in two
    // columns with a gap of 14 give 1186 / 2 - 14 = 579 each.
    const float width = (size.x + gap) / static_cast<float>(columns) - gap;
    const float height = (size.y + gap) / static_cast<float>(rows) - gap;
    std::vector<Area> cells;
    Area rest = *this;
    for (int row = 0; row < rows; ++row) {
        Area strip = rest.TakeTop(height, gap);
        for (int column = 0; column < columns; ++column) {
            cells.push_back(strip.TakeLeft(width, gap));
        }
    }
    return cells;
}

} // namespace Brickvale::Kit
