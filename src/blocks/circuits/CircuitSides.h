#pragma once

#include "engine/math/Vector.h"

#include <array>
#include <cstdint>
#include <ranges>
#include <string_view>

/// The six sides of a cell that a circuit can lie on, numbered like `BlockBase::AttachmentPoint`, and how they meet.
namespace Brickvale::CircuitSides {

inline constexpr int kCount = 6;
/// The mask of all sides.
inline constexpr uint32_t kAll = 63;

/// The sides, and then the two other pieces of a wire.
inline constexpr std::array<std::string_view, kCount + 2> kNames{"bottom", "top",   "front",  "back",
                                                                 "left",   "right", "center", "collider"};

inline constexpr std::array<Engine::Vector3Int, kCount> kSteps{
    {{0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}}};

/// The four sides at right angles to each, which are also the directions in which a wire on it can run.
inline constexpr std::array<std::array<int, 4>, kCount> kConnectable{
    {{2, 3, 4, 5}, {2, 3, 4, 5}, {0, 1, 4, 5}, {0, 1, 4, 5}, {0, 1, 2, 3}, {0, 1, 2, 3}}};

/// A side of another cell.
struct Continuation {
    Engine::Vector3Int step;
    int side;
};

/// Where a wire on `side` can go on when it leaves its cell towards `towards`: straight on, or round the outer edge.
constexpr std::array<Continuation, 2> ContinuationsOf(int side, int towards) {
    return {{{kSteps[towards], side}, {kSteps[towards] + kSteps[side], towards ^ 1}}};
}

constexpr bool Has(uint32_t mask, int side) {
    return (mask >> side & 1) != 0;
}

/// The sides in a mask, ascending.
inline auto SidesOf(uint32_t mask) {
    return std::views::iota(0, kCount) | std::views::filter([mask](int side) { return Has(mask, side); });
}

} // namespace Brickvale::CircuitSides
