/*
 * Passes boxes and lines on to `DebugDraw` without a duration, so they last one frame; a text only
 * holds its values, and drawing it throws.
 */
#include "engine/render/DebugPrimitives.h"

#include "engine/render/DebugDraw.h"

#include <stdexcept>

namespace Brickvale::DebugCode {

void DebugBox::DrawBoundingBox(const Engine::Bounds& box, Engine::Color color) {
    Engine::DebugDraw::Box(box, color);
}

void DebugLine::DrawLine(Engine::Vector3 start, Engine::Vector3 end, Engine::Color color) {
    Engine::DebugDraw::Line(start, end, color);
}

void DebugText::Draw() const {
    throw std::logic_error("DebugText cannot be drawn");
}

} // namespace Brickvale::DebugCode
