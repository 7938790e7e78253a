#pragma once

namespace Brickvale {

/// What the icon camera sees.
inline constexpr int kBlockUiLayer = 8;
/// Loose objects in the world.
inline constexpr int kEntitiesLayer = 9;

} // namespace Brickvale
