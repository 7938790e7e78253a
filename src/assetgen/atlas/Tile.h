#pragma once

#include "assetgen/atlas/Palette.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace AtlasGen {

/// A square of pixels, counted from the top left. Drawing wraps round the edges, so every tile repeats without a seam.
class Tile {
public:
    static constexpr int kSize = 32;
    static constexpr int kLast = kSize - 1;
    /// The pixel coordinate of the tile's middle.
    static constexpr float kMiddle = 15.5f;

    using Painter = std::function<Color(int x, int y)>;

    explicit Tile(const Color& ground = kClear) { mPixels.fill(ground); }
    explicit Tile(const Painter& painter);

    static int Wrap(int coordinate) { return coordinate & kLast; }

    Color& At(int x, int y) { return mPixels[Wrap(y) * kSize + Wrap(x)]; }
    const Color& At(int x, int y) const { return mPixels[Wrap(y) * kSize + Wrap(x)]; }

    void Dot(int x, int y, const Color& color) { At(x, y) = color; }
    void Shade(int x, int y, float steps) { At(x, y) = Shaded(At(x, y), steps); }

    void Box(int x, int y, int width, int height, const Color& color);
    void ShadeBox(int x, int y, int width, int height, float steps);
    void Frame(int x, int y, int width, int height, const Color& color);
    /// Lights the upper and left rim of a box and shades the other two. Negative steps sink it in.
    void Bevel(int x, int y, int width, int height, float steps);
    /// A filled box with a bevel.
    void Plate(int x, int y, int width, int height, const Color& color, float steps = 1.5f);
    void Line(int x0, int y0, int x1, int y1, const Color& color);
    void Oval(float x, float y, float radiusX, float radiusY, const Color& color);
    void Disc(float x, float y, float radius, const Color& color) { Oval(x, y, radius, radius, color); }
    /// A disc that is lit from the upper left.
    void Ball(float x, float y, float radius, const Color& color);
    /// A nail head of two by two pixels.
    void Rivet(int x, int y, const Color& color);

    /// Copies the pixels of `top` that are not clear.
    void Overlay(const Tile& top);
    Tile Transposed() const;

private:
    std::array<Color, kSize * kSize> mPixels;
};

using TileSet = std::map<std::string, Tile>;

/// Small random numbers that are the same on every machine.
class Dice {
public:
    explicit Dice(uint32_t seed) : mState(seed * 2654435761U + 1) {}
    Dice(int x, int y, uint32_t seed) : Dice(static_cast<uint32_t>(x * 7919 + y * 104729) + seed * 31U) {}

    /// From `low` to `high`, both included.
    int Roll(int low, int high);
    float Between(float low, float high);

private:
    uint32_t Next();

    uint32_t mState;
};

/// Calls `stamp` once somewhere in each square of a `count` x `count` grid: an even sprinkle without rows.
void Sprinkle(int count, uint32_t seed, const std::function<void(int x, int y, Dice&)>& stamp);

/// A sine that runs `periods` times across a tile.
float Wave(float coordinate, int periods);

} // namespace AtlasGen
