/*
 * Paints the language flags from small functions that give a colour for a point. Paint samples
 * such a design on an enlarged grid, lays a rim over it and shrinks the result. Stripes builds
 * designs from a list of colours, and the other flags have a function each, two of which share
 * InStar. Designs see only coordinates from the centre, with y pointing up, and know nothing of
 * pixels.
 */
#include "assetgen/menus/Pictures.h"

#include <array>
#include <functional>

using namespace Engine;

namespace Brickvale::MenuArt {
namespace {

/// A design gives the colour, as 0xRRGGBB, at a point of a flag that is 3 wide and 2 high, counted from its centre.
using Design = std::function<uint32_t(Vector2)>;

// Half the width and half the height, so points run from -1.5 to 1.5 and from -1 to 1.
constexpr Vector2 kExtents{1.5f, 1.0f};
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0xD7303A;
constexpr uint32_t kGold = 0xFFCB2E;
constexpr uint32_t kBlue = 0x23459A;
constexpr uint32_t kGreen = 0x1E8C4E;

/// From the left, or from the top.
Design Stripes(int axis, std::vector<uint32_t> colors) {
    return [=](Vector2 point) {
        // Runs from 0 to 1 across the flag; y is negated because it points up while the colours
        // start at the top. With three colours, the centre gives 0.5 * 3 = 1.5 and so colour 1. A
        // share of exactly 1 would make `at` throw, but Paint samples pixel centres, which stay
        // inside the edge.
        const float share = 0.5f + (axis == 0 ? point.x : -point.y) / (2.0f * kExtents[axis]);
        return colors.at(static_cast<size_t>(share * static_cast<float>(colors.size())));
    };
}

/// A five-pointed star is where a point lies within at least four of the five lines that draw it.
bool InStar(Vector2 point, Vector2 center, float radius, float tipDegrees) {
    // Each line joins two tips that lie 72 degrees to either side of its normal, which puts it at
    // this distance from the centre. The spike of a star lies beyond just the one line that faces
    // it, hence four out of five.
    const float lineDistance = radius * std::cos(72.0f * kDegreesToRadians);
    int within = 0;
    for (int line = 0; line < 5; ++line) {
        const float angle = (tipDegrees + 72.0f * static_cast<float>(line)) * kDegreesToRadians;
        within += Dot(point - center, {std::cos(angle), std::sin(angle)}) < lineDistance ? 1 : 0;
    }
    return within >= 4;
}

uint32_t British(Vector2 point) {
    const float toCross = std::min(std::abs(point.x), std::abs(point.y));
    // Taking absolute values folds the four quarters into one, so a single diagonal serves for
    // both. (2, -3) is perpendicular to it: the corner (1.5, 1) gives 3 - 3 = 0.
    const float toSaltire = std::abs(Dot({std::abs(point.x), std::abs(point.y)}, Normalized(Vector2(2.0f, -3.0f))));
    // Tested before the saltire so that the upright cross covers it. A distance of 0.25 falls in
    // the white border around the red.
    if (toCross < 0.33f) {
        return toCross < 0.2f ? kRed : kWhite;
    }
    return toSaltire < 0.07f ? kRed : (toSaltire < 0.2f ? kWhite : kBlue);
}

uint32_t Portuguese(Vector2 point) {
    const Vector2 fromArms = point - Vector2(-0.3f, 0.0f);
    // Scaling x makes the shield narrower than it is high: its red part reaches 0.29 up but only
    // about 0.24 sideways.
    const float shield = std::max(std::abs(fromArms.x) * 1.2f, std::abs(fromArms.y));
    if (Length(fromArms) < 0.48f) {
        return shield < 0.17f ? kWhite : (shield < 0.29f ? kRed : kGold);
    }
    return fromArms.x < 0.0f ? kGreen : kRed;
}

uint32_t Chinese(Vector2 point) {
    constexpr Vector2 kGreatStar{-1.0f, 0.5f};
    constexpr std::array<Vector2, 4> kSmallStars = {{{-0.5f, 0.8f}, {-0.3f, 0.6f}, {-0.3f, 0.3f}, {-0.5f, 0.1f}}};
    for (Vector2 star : kSmallStars) {
        // Each small star turns one tip towards the great one. From (-0.5, 0.8) the direction is
        // (-0.5, -0.3), about -149 degrees.
        const Vector2 towards = kGreatStar - star;
        if (InStar(point, star, 0.1f, std::atan2(towards.y, towards.x) * kRadiansToDegrees)) {
            return kGold;
        }
    }
    return InStar(point, kGreatStar, 0.3f, 90.0f) ? kGold : kRed;
}

uint32_t Japanese(Vector2 point) {
    return Length(point) < 0.6f ? kRed : kWhite;
}

uint32_t Turkish(Vector2 point) {
    // A disc with a smaller one cut out of it, shifted to the right. That leaves 0.225 at the left
    // and nothing at the right, where the crescent opens.
    const bool inCrescent = Distance(point, {-0.45f, 0.0f}) < 0.5f && Distance(point, {-0.325f, 0.0f}) > 0.4f;
    return inCrescent || InStar(point, {0.19f, 0.0f}, 0.25f, 180.0f) ? kWhite : kRed;
}

/// A dark rim sets white parts off from a white button.
Image Paint(const Design& design) {
    constexpr int kWidth = 144;
    constexpr int kHeight = 96;
    // Designs have hard edges, so three samples each way stand behind every final pixel to let the
    // shrinking soften them.
    constexpr int kOversampling = 3;
    constexpr float kRim = 0.05f;
    constexpr uint32_t kRimColor = 0x7D6144;

    Image image(kWidth * kOversampling, kHeight * kOversampling);
    const float unitsPerPixel = 2.0f * kExtents.y / static_cast<float>(image.Height());
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            // The half pixel moves the sample to the pixel's centre. Row 0 ends up near y = -1,
            // the bottom of the flag.
            const Vector2 point = (ToFloat(Vector2Int(x, y)) + Vector2(0.5f, 0.5f)) * unitsPerPixel - kExtents;
            const bool onRim = std::abs(point.x) > kExtents.x - kRim || std::abs(point.y) > kExtents.y - kRim;
            image.At(x, y) = ToColor32(Color::FromHex(onRim ? kRimColor : design(point)));
        }
    }
    return image.Resized(kWidth, kHeight);
}

} // namespace

std::map<std::string, Image> PaintFlags() {
    // Naming gold twice in the second entry makes its middle band as high as both red ones
    // together.
    return {{"EN", Paint(British)},
            {"ES", Paint(Stripes(1, {kRed, kGold, kGold, kRed}))},
            {"PT", Paint(Portuguese)},
            {"FR", Paint(Stripes(0, {kBlue, kWhite, kRed}))},
            {"DE", Paint(Stripes(1, {0x202020, kRed, kGold}))},
            {"IT", Paint(Stripes(0, {kGreen, kWhite, kRed}))},
            {"ZH", Paint(Chinese)},
            {"JA", Paint(Japanese)},
            {"TR", Paint(Turkish)},
            {"RU", Paint(Stripes(1, {kWhite, kBlue, kRed}))}};
}

} // namespace Brickvale::MenuArt
