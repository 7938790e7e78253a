/*
 * Paints the wooden tiles and stores them by name in the tile set. Grain lays streaks on a plain
 * ground, Planks, the barrel, the toy block and the door build on it, and Transposed turns lying
 * grain upright. Framed goes round a finished face and hides what runs under its rails. Later
 * strokes cover earlier ones, so the order within a painter matters. All seeds are fixed, which
 * gives the same tiles on each run.
 */
#include "assetgen/atlas/Painters.h"

#include <cmath>

namespace AtlasGen {
namespace {

constexpr int kSize = Tile::kSize;

Tile Grain(const Paint& wood, float strength) {
    Tile tile(wood());
    // Five by five squares give 25 streaks, about one in three lighter than the wood. The fixed
    // seed puts them in the same places for every wood.
    Sprinkle(5, 3, [&](int x, int y, Dice& dice) {
        const int length = dice.Roll(5, 11);
        tile.Box(x, y, length, 1, wood(strength * (dice.Roll(0, 2) == 0 ? 0.9f : -0.7f)));
    });
    return tile;
}

Tile Parquet() {
    Tile tile;
    for (int strip = 0; strip < 16; ++strip) {
        // Four strips fill a quarter of 16 by 16 pixels. Strip 6 lies in quarter 1, so x is 16 and
        // y is 0, and its upright plate starts at column 24.
        const int quarter = strip / 4;
        const int x = quarter % 2 * 16;
        const int y = quarter / 2 * 16;
        const Color color = kOak(Dice(strip).Between(-0.7f, 0.7f));
        if (quarter == 0 || quarter == 3) {
            tile.Plate(x, y + strip % 4 * 4, 16, 4, color, 1.2f);
        } else {
            tile.Plate(x + strip % 4 * 4, y, 4, 16, Shaded(color, -0.9f), 1.8f);
        }
    }
    return tile;
}

/// A raised frame, four pixels wide, round `inside`.
Tile Framed(Tile inside, const Paint& wood) {
    inside.Bevel(4, 4, 24, 24, -2.5f);
    inside.Plate(0, 0, 4, kSize, wood(0.3f));
    inside.Plate(kSize - 4, 0, 4, kSize, wood(0.3f));
    inside.Plate(0, 0, kSize, 4, wood(0.7f));
    inside.Plate(0, kSize - 4, kSize, 4, wood(0.7f));
    return inside;
}

Tile Crate() {
    Tile boards = Planks(kOak).Transposed();
    boards.ShadeBox(0, 0, kSize, kSize, -1);
    for (int offset = -3; offset <= 3; ++offset) {
        // Seven lines side by side make the brace, light along one edge and dark along the other.
        // They start in row 28 and end in row 3, so the frame painted next covers their ends.
        boards.Line(3 + offset, 28, 28 + offset, 3, kOak(offset == 3 ? -3.5f : (offset == -3 ? 2.0f : 0.5f)));
    }
    Tile tile = Framed(boards, kOak);
    for (int corner = 0; corner < 4; ++corner) {
        tile.Rivet(1 + corner % 2 * 28, 1 + corner / 2 * 28, kDeepRock());
    }
    return tile;
}

Tile Bookshelf() {
    const std::array covers{kRed(-1), kBlue(-0.5f), kFir(1), kStraw(), kViolet(-1), kCream(), kTerracotta()};
    Tile tile(kWalnut(-4));
    Dice dice(5);
    size_t cover = 0;
    for (const int shelf : {15, 30}) {
        // A book at column 28 is cut to two pixels, so its cover stops short of the side board at
        // 30. The loop ends before a book could be one pixel wide.
        for (int x = 2; x < 29;) {
            const int width = dice.Roll(3, 4);
            const int height = dice.Roll(9, 12);
            tile.Plate(x, shelf - height, std::min(width, 30 - x), height, covers[cover++ % covers.size()]);
            tile.Box(x + 1, shelf - height + 2, width - 2, 1, kGold(2));
            x += width;
        }
        // The lower board starts at row 30 and is four high, so it wraps to rows 0 and 1 and
        // closes the top of the upper shelf.
        tile.Plate(0, shelf, kSize, shelf == 15 ? 2 : 4, kOak(), 1);
    }
    tile.Plate(0, 0, 2, kSize, kOak(), 1);
    tile.Plate(kSize - 2, 0, 2, kSize, kOak(), 1);
    return tile;
}

Tile Barrel() {
    Tile tile = Grain(kCherry, 1).Transposed();
    for (int x = 0; x < kSize; x += 8) {
        tile.Bevel(x, 0, 8, kSize, 2.5f);
    }
    for (const int y : {5, 23}) {
        tile.Plate(0, y, kSize, 4, kDeepRock());
        tile.ShadeBox(0, y + 4, kSize, 1, -2);
        for (int x = 3; x < kSize; x += 8) {
            tile.Rivet(x, y + 1, kIron());
        }
    }
    return tile;
}

Tile Wicker() {
    return Tile([](int x, int y) {
        constexpr std::array kAlong{-2.2f, -0.6f, 0.3f, 0.7f, 0.7f, 0.3f, -0.3f, -1.0f};
        constexpr std::array kAcross{1.0f, 0.3f, -0.3f, -2.2f};
        // Each band of four rows shifts by four pixels, half the period of eight. Column 0 gets
        // -2.2 + 1.0 = -1.2 steps in row 0, but 0.7 + 1.0 = 1.7 in row 4.
        return kStraw(kAlong[(x + y / 4 * 4) % 8] + kAcross[y % 4]);
    });
}

/// A child's building block with a raised emblem; `isEmblem` takes coordinates of -1..1, y up.
Tile ToyBlock(const Paint& paint, const std::function<bool(float, float)>& isEmblem) {
    const auto covers = [&](int x, int y) { return isEmblem((x - Tile::kMiddle) / 10, (Tile::kMiddle - y) / 10); };
    const Tile wood = Grain(kBirch, 0.6f);
    const Tile face([&](int x, int y) {
        // An emblem pixel with bare wood above it is lit as the top rim. Wood to the lower right
        // of the emblem lies in its shadow.
        if (covers(x, y)) {
            return paint(covers(x, y - 1) ? 0.0f : 2.5f);
        }
        return Shaded(wood.At(x, y), covers(x - 1, y - 1) ? -2.0f : 1.0f);
    });
    return Framed(face, paint);
}

bool IsStar(float x, float y) {
    constexpr float kPoint = 1.2566371f;
    // Folds the angle from straight up into one half of a point, 0 to 36 degrees.
    const float angle = std::abs(std::remainder(std::atan2(x, y + 0.08f), kPoint));
    // The bound is a straight edge: the radius ends at 1.08 at 0 degrees and near 0.51 at 36.
    // Moving the centre down by 0.08 puts the top tip at y = 1.
    return std::hypot(x, y + 0.08f) * (std::cos(angle) + 2.2f * std::sin(angle)) < 1.08f;
}

bool IsHeart(float x, float y) {
    return std::hypot(std::abs(x) - 0.4f, y - 0.32f) < 0.48f || (y < 0.15f && std::abs(x) < (y + 0.9f) * 0.88f);
}

Tile DoorLeaf(const Paint& paint, bool upper) {
    Tile tile = Grain(paint, 0.7f).Transposed();
    tile.ShadeBox(0, 0, 1, kSize, -2);
    tile.ShadeBox(Tile::kLast, 0, 1, kSize, -2);
    // Only the outer end is shaded, so the two halves of a door meet without a dark line.
    tile.ShadeBox(0, upper ? 0 : Tile::kLast, kSize, 1, -2);
    for (const int x : {5, 17}) {
        if (upper) {
            for (const int y : {5, 16}) {
                tile.Bevel(x, y, 10, 10, -2.5f);
                tile.Box(x + 1, y + 1, 8, 8, kClear);
            }
        } else {
            tile.ShadeBox(x, 8, 10, 19, -0.8f);
            tile.Bevel(x, 8, 10, 19, -2);
            tile.Plate(x + 2, 10, 6, 15, paint(0.3f), 1.2f);
        }
    }
    tile.Plate(0, upper ? 8 : 21, 3, 5, kCoal(2));
    if (!upper) {
        tile.Disc(27.5f, 3.5f, 2.6f, paint(-3));
        tile.Ball(27, 3, 2.3f, kGold());
    }
    return tile;
}

Tile Trellis() {
    Tile tile;
    for (const int at : {6, 22}) {
        tile.Plate(at, 0, 4, kSize, kOak(-0.7f));
    }
    for (const int at : {6, 22}) {
        tile.Plate(0, at, kSize, 4, kOak(0.5f));
        tile.Rivet(7, at + 1, kDeepRock());
        tile.Rivet(23, at + 1, kDeepRock());
    }
    return tile;
}

} // namespace

Tile Planks(const Paint& wood, float grain) {
    constexpr std::array kJoints{5, 21, 12, 28};
    constexpr std::array kTones{0.3f, -0.35f, 0.6f, -0.1f};
    Tile tile = Grain(wood, grain);
    tile.Oval(9, 11, 3.2f, 1.6f, wood(-0.9f * grain));
    tile.Box(8, 11, 2, 1, wood(-2.4f * grain));
    // Gaps and joints go over the grain, so no streak runs across them. `grain` scales the
    // streaks, the knot and the tones but not the gaps, which keeps boards apart even in pale
    // wood.
    for (int board = 0; board < 4; ++board) {
        const int y = board * 8;
        tile.ShadeBox(0, y, kSize, 8, kTones[board] * grain);
        tile.ShadeBox(0, y, kSize, 1, 1);
        tile.Box(0, y + 7, kSize, 1, wood(-2.6f));
        tile.Box(kJoints[board], y, 1, 7, wood(-2));
        tile.Dot(kJoints[board] - 2, y + 3, wood(-2.8f));
        tile.Dot(kJoints[board] + 2, y + 3, wood(-2.8f));
    }
    return tile;
}

void PaintWoodwork(TileSet& tiles) {
    tiles["oak_planks"] = Planks(kOak);
    tiles["birch_planks"] = Planks(kBirch, 0.8f);
    tiles["walnut_planks"] = Planks(kWalnut);
    tiles["cherry_planks"] = Planks(kCherry);
    tiles["white_planks"] = Planks(kChalk, 0.45f);
    tiles["oak_grain"] = Grain(kOak, 1.2f).Transposed();
    tiles["white_grain"] = Grain(kChalk, 0.6f).Transposed();
    tiles["parquet"] = Parquet();
    tiles["crate"] = Crate();
    tiles["bookshelf"] = Bookshelf();
    tiles["barrel"] = Barrel();
    tiles["barrel_top"] = Framed(Planks(kCherry), kWalnut);
    tiles["wicker"] = Wicker();
    tiles["star_block"] = ToyBlock(kBlue, IsStar);
    tiles["heart_block"] = ToyBlock(kRed, IsHeart);
    tiles["trellis"] = Trellis();
    for (const auto& [name, paint] : {std::pair{"oak", kOak}, {"white", kChalk}, {"green", kFir}, {"red", kRed}}) {
        tiles[std::string(name) + "_door_lower"] = DoorLeaf(paint, false);
        tiles[std::string(name) + "_door_upper"] = DoorLeaf(paint, true);
    }
}

} // namespace AtlasGen
