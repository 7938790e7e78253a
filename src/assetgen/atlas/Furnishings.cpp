/*
 * Paints metalwork, cloth, glass, lamps and decorations, and stores them by name. Cloth tiles hand
 * a colour function to Knit or Woven, which add the texture pixel by pixel, while the lamps and
 * lanterns start from Glow and draw their housing over it. PaintFurnishings runs them all with the
 * colours wanted. MetalPlate stands outside the unnamed namespace, so other sources can link to
 * it.
 */
#include "assetgen/atlas/Painters.h"

#include <cmath>

namespace AtlasGen {
namespace {

constexpr int kSize = Tile::kSize;

Tile TreadPlate() {
    Tile tile(kIron(-1.5f));
    for (int stud = 0; stud < 16; ++stud) {
        const int x = stud % 4 * 8 + 2;
        const int y = stud / 4 * 8 + 2;
        // Neighbouring studs lean opposite ways: rise is 0 or 3 and alternates along rows and
        // columns, so stud 0 runs down to the right and studs 1 and 4 run up. The dark line is
        // drawn first, one pixel lower, to remain as a shadow.
        const int rise = (stud + stud / 4) % 2 * 3;
        tile.Line(x, y + rise + 1, x + 3, y + 4 - rise, kIron(-3.5f));
        tile.Line(x, y + rise, x + 3, y + 3 - rise, kIron(2));
    }
    return tile;
}

Tile Grate() {
    Tile tile;
    // Bars start at -1, 7, 15 and 23. The next would be 31, which is the first bar again one tile
    // further on, so the spacing of 8 carries over to the neighbouring tile.
    for (int at = -1; at < kSize - 1; at += 8) {
        tile.Plate(at, 0, 2, kSize, kDeepRock(), 2);
        tile.Plate(0, at, kSize, 2, kDeepRock(), 2);
    }
    return tile;
}

/// Rows of V-shaped stitches in the colours that `yarn` gives.
Tile Knit(const Tile::Painter& yarn) {
    return Tile([&](int x, int y) {
        constexpr std::array kDip{0, 1, 2, 3, 3, 2, 1, 0};
        constexpr std::array kStitch{1.0f, 0.3f, -0.2f, -0.9f};
        const float seam = x % 8 == 0 ? -0.6f : 0.0f;
        // Each column starts its stitch lower by its dip, which bends the rows into a V. Adding 4
        // keeps the remainder from going negative: with y 0 and dip 3 it is 1. The brightest shade
        // falls where y equals the dip.
        return Shaded(yarn(x, y), kStitch[(y + 4 - kDip[x % 8]) % 4] + seam);
    });
}

Tile Woven(const Tile::Painter& thread) {
    return Tile([&](int x, int y) { return Shaded(thread(x, y), (x + y) % 4 == 0 ? -0.45f : 0.1f); });
}

Tile Gingham() {
    // The two stripes add up to 0, 1 or 2, so the squares are white, 0.48 red where one stripe
    // crosses, or 0.96 red where both do.
    return Woven([](int x, int y) { return Mix(kChalk(), kRed(), static_cast<float>(x / 4 % 2 + y / 4 % 2) * 0.48f); });
}

Tile Rug() {
    return Woven([](int x, int y) {
        const std::array bands{kGold(),   kBlue(-2), kCream(),  kRed(-2), kRed(-2),
                               kGold(-1), kBlue(-2), kBlue(-2), kCream()};
        // Adding the two distances gives diamonds round the middle. The sum has to stay below 32
        // for the index to fit the nine bands: 31 * 9 / 32 is 8, the last one.
        return bands[static_cast<size_t>(std::abs(x - Tile::kMiddle) + std::abs(y - Tile::kMiddle)) * 9 / 32];
    });
}

Tile Hay() {
    Tile tile([](int x, int y) {
        // Each column is shifted by its own roll and cut into stalks 8 pixels long. With a shift
        // of 5, row 10 is in stalk 15 / 8 = 1. The stalk number seeds the shade, so one stalk
        // keeps one shade along its length.
        const int stalk = Tile::Wrap(y + Dice(x, 0, 4).Roll(0, 15)) / 8;
        return kStraw(Dice(x, stalk, 3).Between(-0.4f, 1.2f) - static_cast<float>(x % 2));
    });
    for (const int y : {7, 23}) {
        tile.Box(0, y, kSize, 2, kBrick());
        // Starts one row below the top of the string, so it darkens the string's lower row and the
        // row of hay beneath it.
        tile.ShadeBox(0, y + 1, kSize, 2, -1.5f);
    }
    return tile;
}

void Glint(Tile& tile, int x, int y, int length) {
    tile.Line(x, y + length, x + length, y, kSnow());
    // A second stroke, half as long, to the lower right: for a length of 6 at (4, 4) it runs from
    // (6, 11) to (9, 8).
    tile.Line(x + 2, y + length + 1, x + length / 2 + 2, y + length - length / 2 + 1, kIce(3));
}

Tile Glass() {
    Tile tile;
    tile.Frame(0, 0, kSize, kSize, kIce(4));
    tile.Bevel(0, 0, kSize, kSize, 1.2f);
    Glint(tile, 4, 4, 6);
    tile.Line(25, 28, 28, 25, kIce(4));
    return tile;
}

Tile Window(const Paint& wood) {
    Tile tile(wood());
    tile.Bevel(0, 0, kSize, kSize, 1.5f);
    for (int pane = 0; pane < 4; ++pane) {
        const int x = 2 + pane % 2 * 14;
        const int y = 2 + pane / 2 * 14;
        tile.Bevel(x, y, 14, 14, -1.5f);
        // Cuts the opening out of the wood, inside the sunken bevel. The glint has to come after
        // this loop, or the cut would wipe it out.
        tile.Box(x + 1, y + 1, 12, 12, kClear);
    }
    Glint(tile, 5, 5, 4);
    return tile;
}

Tile LeadedGlass(const std::array<Color, 4>& panes) {
    Tile tile([&](int x, int y) {
        const int rising = x + y + 1;
        // Adding kSize keeps this at 1 or more, so that division and remainder work the same on
        // both sides of the diagonal.
        const int falling = x - y + kSize;
        if (rising % 16 == 0 || falling % 16 == 0) {
            return kCoal(2);
        }
        // Bands 16 pixels wide in both diagonal directions choose the pane: x 20, y 3 gives rising
        // 24 and falling 49, so 1 * 2 + 1 = pane 3.
        const Color& pane = panes[rising / 16 % 2 * 2 + falling / 16 % 2];
        return WithAlpha(Shaded(pane, rising % 16 < 3 ? 3.0f : 0.0f), 0.6f);
    });
    tile.Frame(0, 0, kSize, kSize, kCoal(2));
    return tile;
}

/// Light that is brightest in the middle, in a few soft steps.
Tile Glow(const Paint& light) {
    return Tile([&](int x, int y) {
        const float distance = std::hypot(x - Tile::kMiddle, y - Tile::kMiddle);
        // Loses 1.5 with each ring of 3.2 pixels: distance 10 gives 7.5 - 4.5 = 3. From distance
        // 16 on it stays at 0.
        return light(std::max(0.0f, 7.5f - 1.5f * std::floor(distance / 3.2f)));
    });
}

Tile Lamp(const Paint& light, const Paint& housing) {
    Tile tile = Glow(light);
    tile.Frame(0, 0, kSize, kSize, housing(-1));
    tile.Frame(1, 1, kSize - 2, kSize - 2, housing(1));
    for (int corner = 0; corner < 4; ++corner) {
        tile.Plate(corner % 2 * 27, corner / 2 * 27, 5, 5, housing());
    }
    return tile;
}

Tile Lantern() {
    Tile tile = Lamp(kGold, kWalnut);
    for (const int at : {8, 23}) {
        tile.Box(at, 2, 1, kSize - 4, kCopper(-1));
        tile.Box(2, at, kSize - 4, 1, kCopper(-1));
    }
    return tile;
}

Tile PaperLantern() {
    Tile tile = Glow(kRed);
    for (int y = 3; y < kSize; y += 5) {
        tile.ShadeBox(0, y, kSize, 1, -1.2f);
    }
    tile.Plate(0, 0, kSize, 3, kCoal(1));
    tile.Plate(0, kSize - 3, kSize, 3, kCoal(1));
    return tile;
}

Tile Bunting() {
    const std::array flags{kRed, kYellow, kBlue, kGreen};
    Tile tile;
    for (int x = 0; x < kSize; ++x) {
        // The cord sags from row 3 to row 6 in the middle and is back at 3 by the last column, so
        // it joins up with the next tile.
        const int cord = 3 + static_cast<int>(std::lround(3 * std::sin(static_cast<float>(x) * 0.1f)));
        // Longest at the fourth column of a flag, with 11 pixels, and 3 shorter for each column
        // away from it. The eighth column comes to -1, which the clamp below turns into a gap
        // between flags.
        const int length = 11 - 3 * std::abs(x % 8 - 3);
        tile.Box(x, cord + 1, 1, std::max(length, 0), flags[x / 8](x % 8 > 3 ? -0.8f : 0.5f));
        tile.Dot(x, cord, kCream());
    }
    return tile;
}

Tile Painting() {
    Tile tile;
    tile.Box(4, 7, 24, 10, kSky());
    tile.Disc(22, 11, 2.4f, kYellow());
    tile.Box(4, 17, 24, 8, kSky(2));
    tile.Oval(10, 21, 7, 6, kLeaf());
    tile.Oval(20, 22, 9, 4, kGrass());
    tile.Box(17, 17, 5, 4, kChalk());
    tile.Box(16, 16, 7, 1, kRed());
    tile.Box(17, 15, 5, 1, kRed());
    // The left bush reaches below the picture, so the rows under the frame are cleared. The frames
    // come last to cover what spills over the other edges.
    tile.Box(0, 27, kSize, 2, kClear);
    tile.Frame(3, 6, 26, 20, kGold(-2.5f));
    tile.Frame(2, 5, 28, 22, kGold(-0.5f));
    return tile;
}

} // namespace

Tile MetalPlate(const Paint& metal) {
    Tile tile([&](int x, int y) {
        const int diagonal = x + y;
        // Two diagonal streaks, 8 and 3 pixels wide, catch the light. A pixel at (10, 10) lies in
        // the first and in band 1, so its shade is 1.3 - 0.15 = 1.15.
        const bool inSheen = (diagonal > 15 && diagonal < 24) || (diagonal > 26 && diagonal < 30);
        const int band = y / 8;
        return metal((inSheen ? 1.3f : 0.0f) - static_cast<float>(band) * 0.15f);
    });
    tile.Frame(0, 0, kSize, kSize, metal(-2));
    tile.Bevel(1, 1, kSize - 2, kSize - 2, 2);
    for (int corner = 0; corner < 4; ++corner) {
        tile.Rivet(4 + corner % 2 * 22, 4 + corner / 2 * 22, metal(-1.5f));
    }
    return tile;
}

void PaintFurnishings(TileSet& tiles) {
    tiles["iron"] = MetalPlate(kIron);
    tiles["dark_iron"] = MetalPlate(kSlate);
    tiles["copper"] = MetalPlate(kCopper);
    tiles["verdigris"] = MetalPlate(kVerdigris);
    tiles["gold"] = MetalPlate(kGold);
    tiles["tread_plate"] = TreadPlate();
    tiles["grate"] = Grate();

    const std::map<std::string, Paint> yarns{{"white", kChalk},   {"red", kRed},     {"orange", kOrange},
                                             {"yellow", kYellow}, {"green", kGreen}, {"blue", kBlue},
                                             {"violet", kViolet}, {"black", kCoal}};
    for (const auto& yarn : yarns) {
        // The map key becomes part of the tile's name, as in "white_wool".
        tiles[yarn.first + "_wool"] = Knit([&](int, int) { return yarn.second(); });
    }
    tiles["gingham"] = Gingham();
    // The shift by 4 puts half a white stripe at each side edge, and the halves make a full stripe
    // of 8 where two tiles meet.
    tiles["awning"] = Woven([](int x, int) { return (x + 4) / 8 % 2 == 0 ? kChalk() : kBlue(1); });
    tiles["rug"] = Rug();
    tiles["hay"] = Hay();

    tiles["glass"] = Glass();
    tiles["oak_window"] = Window(kOak);
    tiles["white_window"] = Window(kChalk);
    tiles["stained_glass"] = LeadedGlass({kRed(), kYellow(), kGreen(), kBlue()});
    tiles["leaded_glass"] = LeadedGlass({kSnow(), kIce(5), kIce(5), kSnow()});

    tiles["lantern"] = Lantern();
    tiles["paper_lantern"] = PaperLantern();
    tiles["white_lamp"] = Lamp(kChalk, kIron);
    tiles["red_lamp"] = Lamp(kRed, kSlate);
    tiles["green_lamp"] = Lamp(kGreen, kSlate);
    tiles["blue_lamp"] = Lamp(kBlue, kSlate);
    tiles["violet_lamp"] = Lamp(kViolet, kSlate);

    tiles["bunting"] = Bunting();
    tiles["painting"] = Painting();
}

} // namespace AtlasGen
