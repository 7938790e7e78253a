#pragma once

#include "engine/math/Vector.h"

#include <vector>

namespace Brickvale::Kit {

/// Panels are laid out in points, x right and y up from their centre. A panel of `kFullPanel` stays on screen at every
/// aspect ratio from 4:3 and every field of view that the options offer.
inline constexpr float kMetresPerPoint = 0.0005f;
inline constexpr Engine::Vector2 kFullPanel{1240.0f, 700.0f};

/// Between neighbouring elements.
inline constexpr float kGap = 14.0f;
/// Of a button or an option.
inline constexpr float kRowHeight = 66.0f;

/// A rectangle that a layout is cut from. Each `Take` removes a strip and the gap beside it, and returns the strip.
struct Area {
    Engine::Vector2 center;
    Engine::Vector2 size;

    Area TakeTop(float height = kRowHeight, float gap = kGap);
    Area TakeBottom(float height = kRowHeight, float gap = kGap);
    Area TakeLeft(float width, float gap = kGap);
    Area TakeRight(float width, float gap = kGap);

    Area Inset(float horizontal, float vertical) const;
    /// The same centre with another size.
    Area Resized(Engine::Vector2 newSize) const { return {center, newSize}; }
    /// The area as the children of a node that was placed on it see it.
    Area Local() const { return {{}, size}; }

    /// Equal cells in reading order.
    std::vector<Area> Grid(int columns, int rows, float gap = kGap) const;
    std::vector<Area> Columns(int count, float gap = kGap) const { return Grid(count, 1, gap); }
};

} // namespace Brickvale::Kit
