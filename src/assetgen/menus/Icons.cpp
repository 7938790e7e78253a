#include "assetgen/menus/Pictures.h"
#include "engine/math/Vector.h"

#include <functional>

using namespace Engine;

namespace Brickvale::MenuArt {
namespace {

/// The distance of a point from a shape's edge, negative inside. The icon reaches from -1 to 1.
using Shape = std::function<float(Vector2)>;

/// White, so that it can be tinted, inside a dark outline.
Image Paint(const Shape& shape) {
    constexpr int kSize = 96;
    constexpr float kPixel = 2.0f / kSize;
    constexpr float kOutline = 0.1f;
    constexpr Color kOutlineColor = Color::FromHex(0x7D5530);

    Image image(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float distance =
                shape((ToFloat(Vector2Int(x, y)) + Vector2(0.5f, 0.5f)) * kPixel - Vector2(1.0f, 1.0f));
            Color color = Lerp(Color::White(), kOutlineColor, distance / kPixel + 0.5f);
            color.a = std::clamp((kOutline - distance) / kPixel + 0.5f, 0.0f, 1.0f);
            image.At(x, y) = ToColor32(color);
        }
    }
    return image;
}

float DistanceToSegment(Vector2 point, Vector2 from, Vector2 to) {
    const Vector2 along = to - from;
    return Length(point - from - along * std::clamp(Dot(point - from, along) / Dot(along, along), 0.0f, 1.0f));
}

Vector2 Polar(float radius, float angleFromUp) {
    return Vector2(std::sin(angleFromUp), std::cos(angleFromUp)) * radius;
}

} // namespace

Image PaintStar() {
    return Paint([](Vector2 point) {
        // Folded into the tenth of the star between its upper tip and the notch beside that.
        constexpr float kTipToTip = 72.0f * kDegreesToRadians;
        point.y += 0.08f;
        point = Polar(Length(point), std::abs(std::remainder(std::atan2(point.x, point.y), kTipToTip)));
        const Vector2 tip = Polar(0.9f, 0.0f);
        const Vector2 notch = Polar(0.45f, kTipToTip / 2.0f);
        const bool inside = Dot(point - tip, {tip.y - notch.y, notch.x - tip.x}) < 0.0f;
        return DistanceToSegment(point, tip, notch) * (inside ? -1.0f : 1.0f);
    });
}

Image PaintCross() {
    return Paint([](Vector2 point) {
        return DistanceToSegment({std::abs(point.x), std::abs(point.y)}, {}, {0.42f, 0.42f}) - 0.13f;
    });
}

} // namespace Brickvale::MenuArt
