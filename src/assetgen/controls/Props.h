#pragma once

#include "assetgen/controls/Canvas.h"

#include <optional>

/// What the tutorial's clips are staged with.
namespace Controls {

inline constexpr Engine::Color kAccent = Engine::Color::FromHex(0xFFC247);
inline constexpr Engine::Color kInk = Engine::Color::FromHex(0x46301E);

/// A little landscape on a tray, seen from above at a slant.
struct Board {
    static constexpr int kCells = 8;

    /// Pixels.
    Engine::Vector2 center{256, 150};
    float cellSize = 23;
    /// Degrees.
    float yaw = 35;
    /// How many cells the land has been moved along the tray's x axis.
    float scroll = 0;
    /// A cell with a red block on top.
    std::optional<Engine::Vector2Int> block;

    /// From cells, counted from the tray's corner.
    Engine::Vector2 Project(Engine::Vector3 point) const;
    /// The middle of the ground's top in that cell.
    Engine::Vector3 GroundAt(Engine::Vector2Int cell) const;
    void Draw(Canvas& canvas) const;
};

/// A controller from the side, pointing towards the middle of the picture.
struct Controller {
    bool isRight = true;
    /// Of its pointer.
    Engine::Vector2 tip;
    /// Degrees by which it has been turned over.
    float roll = 0;
    bool trigger = false;
    bool grip = false;

    void Draw(Canvas& canvas) const;
};

/// A panel of three buttons above `foot`, opened by a share from 0 to 1. `litButton` counts from the top.
void DrawMenu(Canvas& canvas, Engine::Vector2 foot, float opening, std::optional<int> litButton);

void DrawPawn(Canvas& canvas, Engine::Vector2 foot);

} // namespace Controls
