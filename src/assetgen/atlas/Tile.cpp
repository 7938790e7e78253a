/*
 * Holds the drawing tools for tiles and the repeatable randomness behind the patterns. Shapes are
 * built from Dot, which sets a pixel, and Shade, which alters the colour already there, so a shape
 * must be filled before it is shaded. Dice draws its numbers in a fixed sequence, and Sprinkle
 * hands one Dice from stamp to stamp, so an added draw changes whatever follows.
 */
#include "assetgen/atlas/Tile.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace AtlasGen {

Tile::Tile(const Painter& painter) {
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            Dot(x, y, painter(x, y));
        }
    }
}

void Tile::Box(int x, int y, int width, int height, const Color& color) {
    // With a width or height of 0 the loop never runs, so the remainder by width is never taken
    // with 0.
    for (int i = 0; i < width * height; ++i) {
        Dot(x + i % width, y + i / width, color);
    }
}

void Tile::ShadeBox(int x, int y, int width, int height, float steps) {
    for (int i = 0; i < width * height; ++i) {
        Shade(x + i % width, y + i / width, steps);
    }
}

void Tile::Frame(int x, int y, int width, int height, const Color& color) {
    Box(x, y, width, 1, color);
    Box(x, y + height - 1, width, 1, color);
    Box(x, y, 1, height, color);
    Box(x + width - 1, y, 1, height, color);
}

// The four strips do not overlap, since a pixel shaded twice would stand out. The top right and
// bottom left corners, where light meets dark, stay unshaded. Negative steps make the area look
// sunken.
void Tile::Bevel(int x, int y, int width, int height, float steps) {
    ShadeBox(x, y, width - 1, 1, steps);
    ShadeBox(x, y + 1, 1, height - 2, steps * 0.6f);
    ShadeBox(x + 1, y + height - 1, width - 1, 1, -steps);
    ShadeBox(x + width - 1, y + 1, 1, height - 2, -steps * 0.6f);
}

void Tile::Plate(int x, int y, int width, int height, const Color& color, float steps) {
    Box(x, y, width, height, color);
    Bevel(x, y, width, height, steps);
}

void Tile::Line(int x0, int y0, int x1, int y1, const Color& color) {
    // One step per pixel of the longer side leaves no gaps. The minimum of 1 avoids dividing by
    // zero when both ends coincide.
    const int steps = std::max({std::abs(x1 - x0), std::abs(y1 - y0), 1});
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        Dot(static_cast<int>(std::lround(x0 + (x1 - x0) * t)), static_cast<int>(std::lround(y0 + (y1 - y0) * t)),
            color);
    }
}

void Tile::Oval(float x, float y, float radiusX, float radiusY, const Color& color) {
    for (float row = std::floor(y - radiusY); row <= y + radiusY; ++row) {
        for (float column = std::floor(x - radiusX); column <= x + radiusX; ++column) {
            // Both radii must be above zero, as they divide here. The centre may lie between
            // pixels.
            if (std::hypot((column - x) / radiusX, (row - y) / radiusY) <= 1) {
                Dot(static_cast<int>(column), static_cast<int>(row), color);
            }
        }
    }
}

void Tile::Ball(float x, float y, float radius, const Color& color) {
    Disc(x, y, radius, Shaded(color, -1.5f));
    Disc(x - radius * 0.17f, y - radius * 0.2f, radius * 0.8f, color);
    // A pixel centre lies within 0.708 of any point, so the minimum of 0.72 keeps the glint from
    // vanishing; radius 1.6 alone would give 0.48.
    Disc(x - radius * 0.35f, y - radius * 0.4f, std::max(radius * 0.3f, 0.72f), Shaded(color, 2.5f));
}

void Tile::Rivet(int x, int y, const Color& color) {
    Box(x, y, 2, 2, color);
    Shade(x, y, 4);
    Shade(x + 1, y + 1, -3);
}

void Tile::Overlay(const Tile& top) {
    for (size_t i = 0; i < mPixels.size(); ++i) {
        // A visible pixel replaces the one below outright; nothing is blended.
        if (top.mPixels[i].a > 0) {
            mPixels[i] = top.mPixels[i];
        }
    }
}

Tile Tile::Transposed() const {
    return Tile([this](int x, int y) { return At(y, x); });
}

uint32_t Dice::Next() {
    // Unsigned overflow is defined to wrap, so a state gives the same numbers on any platform.
    // Changing a constant or a shift repaints every random pattern.
    mState += 0x9E3779B9U;
    uint32_t bits = mState;
    bits = (bits ^ (bits >> 16)) * 0x85EBCA6BU;
    bits = (bits ^ (bits >> 13)) * 0xC2B2AE35U;
    return bits ^ (bits >> 16);
}

int Dice::Roll(int low, int high) {
    // Both ends are included: Roll(3, 6) adds 0 to 3 to low. high must not be below low; high =
    // low - 1 would take a remainder by zero.
    return low + static_cast<int>(Next() % static_cast<uint32_t>(high - low + 1));
}

float Dice::Between(float low, float high) {
    constexpr int kSteps = 1000;
    // One number is drawn even when low equals high, so setting a variety to 0 does not shift
    // later draws.
    return low + (high - low) * static_cast<float>(Roll(0, kSteps)) / kSteps;
}

void Sprinkle(int count, uint32_t seed, const std::function<void(int x, int y, Dice&)>& stamp) {
    Dice dice(seed);
    const int pitch = Tile::kSize / count;
    for (int row = 0; row < count; ++row) {
        for (int column = 0; column < count; ++column) {
            // Odd rows move by half a pitch to hide the grid. With size 32 and count 3, the pitch
            // is 10, and the last column of row 1 can reach 21 + 5 + 6 = 32, so stamps may start
            // past the edge.
            const int x = column * Tile::kSize / count + (row % 2) * pitch / 2 + dice.Roll(0, pitch * 2 / 3);
            const int y = row * Tile::kSize / count + dice.Roll(0, pitch * 2 / 3);
            stamp(x, y, dice);
        }
    }
}

float Wave(float coordinate, int periods) {
    // With a whole number of periods the value at kSize equals that at 0, so patterns meet at the
    // tile's edges.
    return std::sin(coordinate * static_cast<float>(periods) * 2 * std::numbers::pi_v<float> / Tile::kSize);
}

} // namespace AtlasGen
