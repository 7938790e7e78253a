#pragma once

#include "engine/formats/Image.h"
#include "engine/math/Shapes.h"

#include <functional>
#include <vector>

namespace Controls {

/// Paints shapes with smooth edges. Positions are pixels from the bottom left.
class Canvas {
public:
    Canvas(int width, int height, Engine::Color background);

    const Engine::Image& Picture() const { return mPicture; }

    /// A line with round ends.
    void Stroke(Engine::Vector2 from, Engine::Vector2 to, float width, Engine::Color color);
    void Disc(Engine::Vector2 center, float radius, Engine::Color color);
    void Ring(Engine::Vector2 center, float radius, float width, Engine::Color color);
    /// Convex, in either winding.
    void Polygon(const std::vector<Engine::Vector2>& corners, Engine::Color color);
    /// Blends whatever colour the function gives over every pixel.
    void Shade(const std::function<Engine::Color(Engine::Vector2)>& colorAt);

private:
    /// `distanceTo` is negative inside the shape, which lies within `margin` of the box round `points`.
    template <typename Distance>
    void Fill(const std::vector<Engine::Vector2>& points, float margin, Engine::Color color, Distance distanceTo);
    void Blend(int x, int y, Engine::Color color);

    Engine::Image mPicture;
};

} // namespace Controls
