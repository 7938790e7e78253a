/*
 * Paints walls, floors, pillars and roofs and stores them in the shared TileSet under the names
 * that the atlas layout looks up. Blocks in rows come from Courses, which Bricks, Ashlar and
 * others call with their sizes; the remaining patterns compute a tone per pixel or lay plates and
 * lines. Colour goes down before bevels and shading, since these alter what is already there.
 * Randomness starts from fixed seeds, so the patterns stay the same from run to run.
 */
#include "assetgen/atlas/Painters.h"

#include <cmath>

namespace AtlasGen {
namespace {

/// Courses of `width` x `height` pixels, joints included; every other course is moved along by `stagger`.
Tile Courses(const Paint& brick, const Color& mortar, int width, int height, int stagger, float variety) {
    Tile tile(mortar);
    // The seed depends on the size alone, so red_brick and yellow_brick have their pits in the
    // same places.
    Dice dice(static_cast<uint32_t>(width + height));
    for (int y = 0; y < Tile::kSize; y += height) {
        for (int column = 0; column < Tile::kSize; column += width) {
            // The course number is reduced to 0 or 1 before the stagger applies: with height 8 and
            // stagger 8, y = 8 moves by 8 and y = 16 by 0.
            const int x = column + y / height % 2 * stagger;
            // One pixel less each way leaves the mortar showing as a joint on the right and at the
            // bottom.
            tile.Plate(x, y, width - 1, height - 1, brick(dice.Between(-variety, variety)), 1.1f);
            // A 16 x 8 brick gets 128 / 60 = 2 pits, one dark and one light. Where there are pits,
            // width must be at least 8 and height at least 6, or Roll gets an upper bound below
            // its lower one.
            for (int pit = 0; pit < width * height / 60; ++pit) {
                const int pitX = x + dice.Roll(2, width - 6);
                const int pitY = y + dice.Roll(2, height - 4);
                tile.ShadeBox(pitX, pitY, dice.Roll(1, 3), 1, pit % 2 == 0 ? -0.6f : 0.7f);
            }
        }
    }
    return tile;
}

Tile Bricks(const Paint& brick, const Color& mortar, float variety = 0.9f) {
    return Courses(brick, mortar, 16, 8, 8, variety);
}

Tile Ashlar(const Paint& stone) {
    return Courses(stone, stone(-3), 32, 16, 16, 0.5f);
}

Tile SmoothStone() {
    Tile tile = Courses(Paint(0xB7B6B2), kStone(-1.5f), 32, 32, 0, 0);
    // The plate's own bevel runs along 0 and 30; this weaker one lies just inside it and softens
    // the edge.
    tile.Bevel(1, 1, 29, 29, 0.5f);
    return tile;
}

Tile CarvedStone(const Paint& stone) {
    Tile tile([&](int x, int y) {
        // Adding the two distances makes the rings diamonds, not circles. Rings 1, 6 and 11 become
        // ridges, bright above the middle and dim below it; 2 and 7 are the grooves beside them,
        // and beyond 11 the field is flat.
        const int ring = static_cast<int>(std::abs(x - Tile::kMiddle) + std::abs(y - Tile::kMiddle));
        const float lit = y < Tile::kMiddle ? 1.4f : -0.8f;
        return stone(ring > 11 ? -1.3f : (ring % 5 == 1 ? lit : (ring % 5 == 2 ? -2.0f : 0.3f)));
    });
    for (int inset = 0; inset < 3; ++inset) {
        tile.Frame(inset, inset, Tile::kSize - 2 * inset, Tile::kSize - 2 * inset, stone());
    }
    tile.Bevel(0, 0, Tile::kSize, Tile::kSize, 2);
    // Negative steps swap the light and dark edges, so the field inside the raised frame looks
    // sunken.
    tile.Bevel(3, 3, 26, 26, -2);
    return tile;
}

Tile Chequer(const Paint& light, const Paint& dark, int side) {
    Tile tile;
    for (int y = 0; y < Tile::kSize; y += side) {
        for (int x = 0; x < Tile::kSize; x += side) {
            tile.Plate(x, y, side, side, (x + y) / side % 2 == 0 ? light() : dark(), 1);
            tile.ShadeBox(x + 2, y + 2, side / 4, 1, 1.5f);
        }
    }
    return tile;
}

Tile PaintedTiles() {
    Tile tile = Courses(kChalk, kSky(-1), 16, 16, 0, 0);
    for (int quarter = 0; quarter < 4; ++quarter) {
        // A 16-pixel course holds a 15-pixel plate, so the plate's centre is at 7, and 8 further
        // on is the crossing of the joints.
        const int x = quarter % 2 * 16 + 7;
        const int y = quarter / 2 * 16 + 7;
        tile.Oval(x, y, 5.4f, 1.5f, kBlue());
        tile.Oval(x, y, 1.5f, 5.4f, kBlue());
        tile.Disc(x, y, 1.2f, kYellow());
        tile.Disc(x + 8, y + 8, 2.2f, kBlue(2.5f));
    }
    return tile;
}

Tile Mosaic() {
    const std::array rings{kGold(), kTerracotta(), kCream(), kVerdigris(), kBlue(), kCream(), kTerracotta()};
    Tile tile(kMortar(-2));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Both distances are odd, so their sum halves exactly: the innermost cells give (1 +
            // 1) / 2 - 1 = 0, gold, and the corners (7 + 7) / 2 - 1 = 6, the last entry.
            const Color& color = rings[(std::abs(x * 2 - 7) + std::abs(y * 2 - 7)) / 2 - 1];
            tile.Plate(x * 4, y * 4, 4, 4, color, 1.3f);
        }
    }
    return tile;
}

Tile Fluting(bool withCapital) {
    constexpr std::array kFlute{0.0f, 0.0f, -2.0f, -1.3f, -0.8f, -0.4f, 1.5f, 0.0f};
    Tile tile([&](int x, int) { return kChalk(kFlute[x % 8]); });
    if (withCapital) {
        tile.Plate(0, 8, Tile::kSize, 4, kChalk(-0.4f), 1.6f);
        tile.Plate(0, 0, Tile::kSize, 8, kChalk(), 1.6f);
    }
    return tile;
}

/// The arcs that a trowel leaves.
Tile Plaster(const Paint& paint) {
    Tile tile(paint());
    Sprinkle(3, 17, [&](int x, int y, Dice& dice) {
        const int half = dice.Roll(3, 6);
        const int tilt = dice.Roll(-1, 1);
        for (int dx = -half; dx <= half; ++dx) {
            // A shallow parabola, leaned over by tilt: with half 6 and tilt 1, the left end drops
            // (36 - 30) / 14 = 0 rows and the right end 66 / 14 = 4.
            const int row = y + (dx * dx + tilt * dx * 5) / 14;
            tile.Dot(x + dx, row, paint(1.6f));
            tile.Dot(x + dx, row + 1, paint(-0.38f));
        }
    });
    return tile;
}

Tile HalfTimbered(bool braced) {
    Tile beams;
    for (int offset = -1; braced && offset <= 1; ++offset) {
        beams.Line(2 + offset, 2, 29 + offset, 29, kWalnut(static_cast<float>(offset) * 0.8f));
        beams.Line(29 + offset, 2, 2 + offset, 29, kWalnut(static_cast<float>(offset) * -0.8f));
    }
    for (int inset = 0; inset < 3; ++inset) {
        beams.Frame(inset, inset, Tile::kSize - 2 * inset, Tile::kSize - 2 * inset, kWalnut(inset == 1 ? 0.6f : -0.3f));
    }
    Tile tile = Plaster(kChalk);
    tile.Bevel(3, 3, 26, 26, -1.5f);
    // The beams go on last, so the bevel that sinks the plaster cannot shade the braces crossing
    // it.
    tile.Overlay(beams);
    return tile;
}

/// Overlapping rows of tiles; `roundness` lifts their lower corners.
Tile Roofing(const Paint& paint, float roundness) {
    constexpr int kSide = 8;
    return Tile([&](int x, int y) {
        const auto across = [x](int row) { return Tile::Wrap(x + (row & 1) * kSide / 2); };
        const auto hem = [&](int row) {
            const float fromMiddle = static_cast<float>(across(row) % kSide) - 4;
            return kSide - static_cast<int>(roundness * fromMiddle * fromMiddle / 16);
        };
        // Below the hem of its own band a pixel shows the next row. With roundness 3, x = 0 and y
        // = 5 meet a hem of 8 - 3 = 5, so the pixel belongs to row 1; belowUpper is 5 - 5 = 0,
        // which paints the dark gap.
        const int row = y % kSide < hem(y / kSide) ? y / kSide : y / kSide + 1;
        const int belowUpper = y - ((row - 1) * kSide + hem(row - 1));
        // Seeding by the roof tile's place gives its whole face one tone. The remainder gives row
        // 4, where it peeks out at the bottom, the tone of row 0, so the pattern carries on into
        // the tile below.
        const float tone = Dice(across(row) / kSide, row % 4, 5).Between(-0.6f, 0.6f);
        if (belowUpper == 0 || across(row) % kSide == 0) {
            return paint(-2.8f);
        }
        const bool atHem = y == row * kSide + hem(row) - 1;
        return paint(tone + (atHem ? 1.4f : (belowUpper < 3 ? -1.0f : 0.2f)));
    });
}

Tile Thatch() {
    return Tile([](int x, int y) {
        // The offset of 0 to 2 belongs to the column, which frays the hem of the 16-pixel layers.
        // Below the dark gap the tone climbs from -0.88 at depth 2 to 1.2 at depth 15.
        const int depth = Tile::Wrap(y + Dice(x, 0, 1).Roll(0, 2)) % 16;
        const float stalk = Dice(x, Tile::Wrap(y + 1) / 16, 2).Between(-0.5f, 0.5f) + (x % 2 == 0 ? 0.4f : -0.4f);
        return kStraw(stalk + (depth < 2 ? -2.6f : static_cast<float>(depth) * 0.16f - 1.2f));
    });
}

} // namespace

void PaintMasonry(TileSet& tiles) {
    tiles["red_brick"] = Bricks(kBrick, kMortar());
    tiles["yellow_brick"] = Bricks(kStraw, kCream());
    tiles["white_brick"] = Bricks(kChalk, kChalk(-2), 0.3f);
    tiles["blue_brick"] = Bricks(kSlate, kStone());
    tiles["stone_brick"] = Ashlar(kStone);
    tiles["mossy_brick"] = Mossy(Ashlar(kStone));
    tiles["sandstone_brick"] = Ashlar(kSand);
    tiles["smooth_stone"] = SmoothStone();
    tiles["carved_stone"] = CarvedStone(kStone);
    tiles["carved_sandstone"] = CarvedStone(kSand);
    tiles["chequer"] = Chequer(kChalk, kCoal, 16);
    tiles["white_tiles"] = Courses(kChalk, kChalk(-1.6f), 8, 8, 0, 0.2f);
    tiles["pool_tiles"] = Chequer(kIce, Paint(0x6DB9E3), 8);
    tiles["floor_tiles"] = Courses(kTerracotta, kMortar(-0.5f), 16, 16, 0, 0.7f);
    tiles["painted_tiles"] = PaintedTiles();
    tiles["mosaic"] = Mosaic();
    tiles["pillar"] = Fluting(false);
    tiles["pillar_capital"] = Fluting(true);
    tiles["pillar_top"] = CarvedStone(kChalk);
    tiles["white_plaster"] = Plaster(kChalk);
    tiles["cream_plaster"] = Plaster(kCream);
    tiles["rose_plaster"] = Plaster(kRose);
    tiles["sky_plaster"] = Plaster(kSky);
    tiles["mint_plaster"] = Plaster(kMint);
    tiles["timber_frame"] = HalfTimbered(false);
    tiles["timber_brace"] = HalfTimbered(true);
    tiles["red_roof"] = Roofing(kBrick, 3);
    tiles["green_roof"] = Roofing(kVerdigris, 3);
    tiles["slate_roof"] = Roofing(kSlate, 1);
    tiles["shingles"] = Roofing(kOak, 0);
    tiles["thatch"] = Thatch();
}

} // namespace AtlasGen
