#pragma once

#include "engine/math/Color.h"
#include "engine/math/Shapes.h"
#include "engine/math/Vector.h"

#include <string>

/// Records of shapes that a developer notes down to show later, through `DebugDraw`.
namespace Brickvale::DebugCode {

class DebugBox {
public:
    Engine::Bounds mAABB;
    Engine::Color mColor;

    DebugBox() = default;
    DebugBox(Engine::Vector3 min, Engine::Vector3 max, Engine::Color color) : mAABB{min, max}, mColor(color) {}
    DebugBox(const Engine::Bounds& box, Engine::Color color) : mAABB(box), mColor(color) {}

    /// For this frame. Main thread only, like all drawing here.
    void Draw() const { DrawBoundingBox(mAABB, mColor); }
    static void DrawBoundingBox(const Engine::Bounds& box, Engine::Color color);
};

class DebugLine {
public:
    Engine::Vector3 mStart;
    Engine::Vector3 mEnd;
    Engine::Color mColor;

    DebugLine() = default;
    DebugLine(Engine::Vector3 start, Engine::Vector3 end, Engine::Color color)
        : mStart(start), mEnd(end), mColor(color) {}

    void Draw() const { DrawLine(mStart, mEnd, mColor); }
    static void DrawLine(Engine::Vector3 start, Engine::Vector3 end, Engine::Color color);
};

class DebugText {
public:
    static constexpr Engine::Color kYellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};

    Engine::Vector3 mPosition;
    float mSize = 0;
    std::string mText;
    Engine::Color mColor = kYellow;

    DebugText() = default;
    DebugText(Engine::Vector3 position, std::string text, float size, Engine::Color color)
        : mPosition(position), mSize(size), mText(std::move(text)), mColor(color) {}

    /// Text in the world has no debug drawing: throws `std::logic_error`.
    [[noreturn]] void Draw() const;
};

} // namespace Brickvale::DebugCode
