/*
 * Paints bark, foliage, cactus, pumpkins and the small plants that stand on the ground, and stores
 * them by name in the shared TileSet. Block faces compute a tone for each pixel and then add
 * marks, while leaves and plants are drawn on a blank tile whose untouched pixels stay as gaps.
 * Leaf, Blade and Stem draw into a tile that the caller owns, and later strokes cover earlier
 * ones, so parts at the back must be drawn first. Scattered parts depend on the seeds passed in.
 */
#include "assetgen/atlas/Painters.h"

#include <cmath>
#include <numbers>

namespace AtlasGen {
namespace {

// y grows downwards, so plants start on this row and rise by subtracting from it.
constexpr int kGroundRow = Tile::kLast;

Tile Bark(const Paint& paint, uint32_t seed) {
    Tile tile([&](int x, int y) {
        // The sway moves a ridge by at most one pixel either way. Wave repeats over the tile's
        // size, and so does y + x * 3, so the ridges meet at the edges of neighbouring tiles.
        const int column = Tile::Wrap(x + static_cast<int>(std::lround(1.1f * Wave(y + x * 3, 1))));
        constexpr std::array kRidge{-2.2f, 0.9f, 0.3f, 0.0f, 0.0f, -0.3f, 0.2f, -0.8f};
        return paint(kRidge[column % 8] + Dice(column / 8, 0, seed).Between(-0.4f, 0.4f));
    });
    Sprinkle(3, seed, [&](int x, int y, Dice& dice) {
        const int length = dice.Roll(4, 7);
        tile.ShadeBox(x, y, 1, length, -1.4f);
        // The light streak starts one pixel lower and is two shorter than the crack, so the
        // crack's ends stay dark on their own.
        tile.ShadeBox(x + 1, y + 1, 1, length - 2, 0.8f);
    });
    return tile;
}

Tile BirchBark() {
    Tile tile([](int x, int y) { return kChalk(Wave(y + Wave(x, 1), 4) > 0.7f ? -0.5f : 0.0f); });
    Sprinkle(3, 14, [&](int x, int y, Dice& dice) {
        const int length = dice.Roll(3, 8);
        tile.Box(x, y, length, 1, kCoal(2));
        // The lower line is two pixels shorter, which tapers the mark. Marks of 6 to 8 pixels get
        // a dark one, shorter marks only a pale shadow.
        tile.Box(x + 1, y + 1, length - 2, 1, length > 5 ? kCoal(0.5f) : kChalk(-1.5f));
    });
    return tile;
}

Tile Rings(const Paint& wood, const Paint& bark) {
    Tile tile([&](int x, int y) {
        // Cubes in place of squares give rings between a circle and a square, which suits the
        // square face. Radius 5, 9 or 13 falls on a dark ring; between them the wood darkens
        // outwards, from 1.2 at the heart to 0.4 at radius 10.
        const float radius =
            std::cbrt(std::pow(std::abs(x - Tile::kMiddle), 3.0f) + std::pow(std::abs(y - Tile::kMiddle), 3.0f));
        return wood(static_cast<int>(radius) % 4 == 1 ? -1.3f : 1.2f - radius * 0.08f);
    });
    tile.Line(18, 14, 25, 9, wood(-2));
    // The two bark frames come last and cover the rings where they run out to the edge.
    tile.Frame(0, 0, Tile::kSize, Tile::kSize, bark(-1));
    tile.Frame(1, 1, Tile::kSize - 2, Tile::kSize - 2, bark());
    return tile;
}

// lean must be -1 or 1: it picks the side of the pointed tip and the slope of the midrib. The
// shadow goes first, one pixel lower, so that a rim of it stays visible below the leaf.
void Leaf(Tile& tile, int x, int y, int lean, const Color& color) {
    tile.Oval(x, y + 1, 2.7f, 2.4f, Shaded(color, -1.5f));
    tile.Oval(x, y, 2.6f, 2.1f, color);
    tile.Box(x + lean * 2, y + 2, 1, 1, color);
    tile.Line(x - lean, y - 1, x + lean, y + 1, Shaded(color, 1));
}

Tile Foliage(const Paint& deep, const Paint& bright, uint32_t seed) {
    Tile tile;
    // 49 dark leaves form the back layer and 25 brighter ones lie over it. Roll(0, 1) * 2 - 1
    // turns 0 or 1 into a lean of -1 or 1.
    Sprinkle(7, seed, [&](int x, int y, Dice& dice) { Leaf(tile, x, y, dice.Roll(0, 1) * 2 - 1, deep(-1.1f)); });
    // This layer uses seed + 1, so callers must space their seeds by at least two to keep the
    // layers of two trees different.
    Sprinkle(5, seed + 1, [&](int x, int y, Dice& dice) {
        // Drawing the lean in its own statement fixes its place before the tone's draw; C++ leaves
        // the order of arguments within a call open.
        const int lean = dice.Roll(0, 1) * 2 - 1;
        Leaf(tile, x + 2, y + 2, lean, Mix(deep(), bright(), dice.Between(0, 0.8f)));
    });
    return tile;
}

Tile Needles() {
    Tile tile;
    for (const int layer : {0, 1}) {
        Sprinkle(5 - layer, 20 + layer, [&](int x, int y, Dice& dice) {
            // The back layer lies around -1.3 and the front one around 0.2, so the sprigs in front
            // stand out.
            const float tone = layer * 1.5f - 1.3f + dice.Between(-0.3f, 0.3f);
            for (int spread = -4; spread <= 4; ++spread) {
                // Needles shorten towards the sides, and even ones reach two pixels further than
                // odd ones: spread 0 ends at y + 7, spread 1 at y + 5 and spread 4 at y + 5.
                const int tip = y + 6 - std::abs(spread) / 2 + (spread % 2 == 0 ? 1 : -1);
                tile.Line(x, y, x + spread, tip, kFir(tone + (spread % 2 == 0 ? 0.7f : -0.6f)));
            }
        });
    }
    return tile;
}

/// Upright ribs, as on a cactus or a pumpkin.
Tile Ribs(const Paint& paint) {
    constexpr std::array kRib{-2.0f, -0.4f, 0.7f, 1.1f, 0.5f, 0.0f, -0.3f, -1.0f};
    return Tile([&](int x, int) { return paint(kRib[x % 8]); });
}

Tile RibbedTop(const Paint& paint, const Color& heart) {
    Tile tile([&](int x, int y) {
        // Twelve ribs go round the middle. The factor must be a whole number, or the pattern would
        // break where atan2 jumps from pi to -pi.
        const float rib = std::cos(std::atan2(y - Tile::kMiddle, x - Tile::kMiddle) * 12);
        return paint(rib > 0.8f ? -1.5f : (rib < -0.4f ? 0.8f : 0.0f));
    });
    // The ball hides the middle, where the ribs become too narrow to draw.
    tile.Ball(Tile::kMiddle, Tile::kMiddle, 4.2f, heart);
    return tile;
}

Tile Cactus() {
    Tile tile = Ribs(kLeaf);
    for (int spine = 0; spine < 16; ++spine) {
        const int x = spine % 4 * 8 + 3;
        // Columns 3, 11, 19 and 27 are the brightest of their ribs, and odd ribs sit four pixels
        // lower: spine 5 gets x = 11 and y = 8 + 4 + 1 = 13.
        const int y = spine / 4 * 8 + spine % 2 * 4 + 1;
        tile.Dot(x, y + 1, kLeaf(-2.5f));
        tile.Dot(x - 1, y, kCream());
        tile.Dot(x + 1, y, kCream());
    }
    return tile;
}

Tile CarvedPumpkin() {
    Tile tile = Ribs(kOrange);
    // The same face is cut twice, dark first and then glowing one pixel lower, which leaves a dark
    // upper rim as the thickness of the shell.
    for (const int drop : {0, 1}) {
        const Color color = drop == 0 ? kOrange(-5) : kYellow(3);
        for (int row = 0; row < 6; ++row) {
            // Integer steps widen the eyes downwards from 1 pixel in row 0 to 1 + 3 * 2 = 7 in row
            // 5, while the mouth narrows from 22 to 22 - 6 * 2 = 10.
            tile.Box(9 - row * 2 / 3, 7 + row + drop, 1 + row * 2 / 3 * 2, 1, color);
            tile.Box(22 - row * 2 / 3, 7 + row + drop, 1 + row * 2 / 3 * 2, 1, color);
            tile.Box(5 + row * row / 4, 19 + row + drop, 22 - row * row / 4 * 2, 1, color);
        }
    }
    // Two blocks in the pumpkin's own colour, laid over the finished mouth, leave teeth standing.
    tile.Box(11, 19, 3, 3, kOrange(0.7f));
    tile.Box(18, 23, 3, 3, kOrange(0.7f));
    return tile;
}

/// A blade that rises from the ground and bends over towards its tip.
void Blade(Tile& tile, int root, int height, float bend, const Color& low, const Color& high) {
    for (int step = 0; step < height; ++step) {
        const float t = static_cast<float>(step) / static_cast<float>(height);
        // Squaring t keeps the foot upright and puts the bend near the tip: with bend 8 and height
        // 20, step 10 has moved 2 pixels. A height of 0 draws nothing and never divides.
        const int x = root + static_cast<int>(std::lround(bend * t * t));
        tile.Box(x, kGroundRow - step, t < 0.65f ? 2 : 1, 1, Mix(low, high, t));
    }
}

Tile Tuft(const Paint& low, const Paint& high) {
    Tile tile;
    Dice dice(3);
    // The middle root comes last, so its blade, the tallest on average, stands in front. Blades
    // lose a pixel of height for each pixel from 15 and lean outwards.
    for (const int root : {6, 24, 12, 18, 9, 21, 15}) {
        const int height = dice.Roll(17, 23) - std::abs(root - 15);
        Blade(tile, root, height, (root - 15) * 0.55f + dice.Between(-1, 1), low(dice.Between(-0.9f, 0)), high());
    }
    return tile;
}

Tile Fern() {
    Tile tile;
    for (const auto& [bend, height] : {std::pair{-12, 14}, {12, 15}, {-7, 23}, {6, 26}}) {
        for (int step = 0; step < height; ++step) {
            const float t = static_cast<float>(step) / static_cast<float>(height);
            const int x = 15 + static_cast<int>(std::lround(bend * t * (0.5f + t / 2)));
            // Leaflets sit on every other row from step 6 upwards and shrink towards the tip: on
            // the frond of height 26, step 6 gives 4.6 - 0.88, cut to 3 pixels a side. Other rows
            // have reach 0, a single pixel.
            const int reach = step > 4 && step % 2 == 0 ? static_cast<int>(4.6f - t * 3.8f) : 0;
            tile.Box(x - reach, kGroundRow - step, reach * 2 + 1, 1, Mix(kLeaf(), kGrass(1), t));
            tile.Dot(x, kGroundRow - step, kLeaf(-1));
        }
    }
    return tile;
}

Tile Twigs(const Paint& wood) {
    Tile tile;
    tile.Box(15, 25, 2, 7, wood(-1));
    for (const auto& [x, y] : {std::pair{5, 17}, {11, 11}, {19, 10}, {26, 16}}) {
        // The fork is halfway from the trunk at (16, 27) to the tip: tip (5, 17) forks at (10,
        // 22). From there one twig rises inwards or nearly upright and one spreads outwards.
        const int forkX = (x + 16) / 2;
        const int forkY = (y + 27) / 2;
        tile.Line(15, 27, x, y, wood());
        tile.Line(16, 27, forkX, forkY, wood(-1));
        tile.Line(forkX, forkY, forkX + (x < 16 ? 2 : -1), forkY - 6, wood(1));
        tile.Line(forkX, forkY, forkX + (x < 16 ? -5 : 5), forkY + 1, wood(0.5f));
    }
    return tile;
}

Tile BerryBush() {
    Tile tile = Twigs(kWalnut);
    for (const auto& [x, y] : {std::pair{6, 18}, {25, 17}, {11, 13}, {19, 12}, {15, 18}, {9, 23}, {22, 23}, {20, 17}}) {
        // Leaves point away from the trunk and lighten with height, from 0.1 steps at y = 23 to
        // 1.1 at y = 13.
        Leaf(tile, x, y, x < 16 ? -1 : 1, kMoss(static_cast<float>(24 - y) * 0.1f));
    }
    for (const auto& [x, y] : {std::pair{9, 17}, {16, 13}, {23, 20}, {14, 22}}) {
        tile.Ball(x + 0.5f, y + 0.5f, 1.6f, kRed());
    }
    return tile;
}

void Stem(Tile& tile, int root, int x, int y) {
    tile.Line(root, kGroundRow, x, y, kLeaf());
    // The darker second line stops halfway up, so the stem is thicker at its foot. The blade bends
    // to the side on which the flower hangs.
    tile.Line(root + 1, kGroundRow, (root + x) / 2 + 1, (y + kGroundRow) / 2, kLeaf(-1));
    Blade(tile, root, 9, x < root ? -7.0f : 7.0f, kLeaf(), kGrass(1));
}

Tile Flowers(const Paint& petal, const Paint& heart, int petals) {
    Tile tile;
    for (const auto& [root, x, y, size] : {std::tuple{14, 11, 12, 3.4f}, {17, 22, 18, 2.6f}}) {
        Stem(tile, root, x, y);
        for (int i = 0; i < petals; ++i) {
            const float angle = static_cast<float>(i) * 2 * std::numbers::pi_v<float> / static_cast<float>(petals);
            // y grows downwards, so angle 0 gives drop -1, the top petal. It gets tone 1.1, the
            // bottom of the circle -0.7, as if lit from above. More petals make smaller discs: 5
            // at size 3.4 have radius 2.24.
            const float drop = -std::cos(angle);
            tile.Disc(x + std::sin(angle) * size, y + drop * size, size * 3.3f / static_cast<float>(petals),
                      petal(0.2f - drop * 0.9f));
        }
        tile.Ball(x, y, size * 0.55f, heart());
    }
    return tile;
}

Tile Tulips() {
    Tile tile;
    for (const auto& [root, x, y] : {std::tuple{14, 11, 11}, {17, 21, 16}}) {
        Stem(tile, root, x, y);
        tile.Oval(x, y, 3.4f, 4, kRose(-1));
        tile.Oval(x, y, 1.6f, 4, kRose(1));
        tile.Box(x - 3, y - 4, 1, 3, kRose());
        tile.Box(x + 3, y - 4, 1, 3, kRose(-1.5f));
    }
    return tile;
}

Tile Toadstools() {
    Tile tile;
    for (const auto& [x, y, radius] : {std::tuple{12, 21, 7}, {24, 26, 4}}) {
        tile.Oval(x, y, radius + 0.4f, radius * 0.85f, kRed());
        // Clearing the lower half of the oval leaves a dome. It has to happen before the stem is
        // drawn, which stands in the same pixels.
        tile.Box(x - radius, y + 1, radius * 2 + 1, radius - 1, kClear);
        tile.Box(x - radius, y, radius * 2 + 1, 1, kRed(-2));
        // Starting at y + 1 with height kGroundRow - y, the stem ends exactly on the ground row.
        tile.Plate(x - radius / 3, y + 1, radius / 3 * 2 + 1, kGroundRow - y, kCream(), 1);
        tile.Box(x - radius / 2, y - radius / 2, 2, 2, kChalk());
        tile.Box(x + radius / 3, y - radius * 2 / 3, 2, 1, kChalk());
    }
    return tile;
}

Tile Stalks(const Paint& stalk, const Paint& head) {
    Tile tile;
    for (const auto& [x, top] : {std::pair{4, 9}, {10, 4}, {16, 7}, {22, 3}, {27, 10}}) {
        Blade(tile, x, 13, x % 4 == 0 ? 3.0f : -3.0f, stalk(-1.5f), stalk());
        // The stalk runs two rows above the head, which then covers the rest of it and leaves a
        // short awn.
        tile.Line(x, kGroundRow, x, top - 2, stalk(-0.5f));
        for (int row = 0; row < 8; ++row) {
            tile.Box(x - 1, top + row, 3, 1, head(row % 2 == 0 ? 1.0f : -0.6f));
        }
    }
    return tile;
}

Tile Ivy() {
    Tile tile;
    for (const int root : {7, 23}) {
        for (int y = 0; y < Tile::kSize; ++y) {
            // One full period over the tile's height lets the vine continue into the tile above or
            // below.
            tile.Dot(root + static_cast<int>(std::lround(2.5f * Wave(y + root, 1))), y, kWalnut());
        }
        for (int leaf = 0; leaf < 6; ++leaf) {
            const int lean = leaf % 2 * 2 - 1;
            // Multiplying before dividing spreads six leaves evenly. root % 3 is 1 for one vine
            // and 2 for the other, so their leaves are not level. The leaf's x follows the same
            // Wave as the vine.
            const int y = leaf * Tile::kSize / 6 + root % 3;
            Leaf(tile, root + lean * 3 + static_cast<int>(2 * Wave(y + root, 1)), y, lean, kLeaf(leaf % 3 * 0.7f));
        }
    }
    return tile;
}

} // namespace

void PaintPlants(TileSet& tiles) {
    tiles["oak_bark"] = Bark(Paint(0x8C623E), 2);
    tiles["oak_rings"] = Rings(kOak, kWalnut);
    tiles["pine_bark"] = Bark(Paint(0x6E4634), 6);
    tiles["pine_rings"] = Rings(kTerracotta, kWalnut);
    tiles["birch_bark"] = BirchBark();
    tiles["birch_rings"] = Rings(kBirch, kChalk);
    // Foliage also uses seed + 1, so the seeds 1, 4, 7 and 10 give the four crowns separate
    // patterns.
    tiles["oak_leaves"] = Foliage(kLeaf, kGrass, 1);
    tiles["birch_leaves"] = Foliage(kGrass, kLime, 4);
    tiles["autumn_leaves"] = Foliage(kOrange, kYellow, 7);
    tiles["blossom"] = Foliage(kRose, kChalk, 10);
    tiles["pine_needles"] = Needles();
    tiles["cactus"] = Cactus();
    tiles["cactus_top"] = RibbedTop(kLeaf, kRose());
    tiles["pumpkin"] = Ribs(kOrange);
    tiles["pumpkin_top"] = RibbedTop(kOrange, kMoss());
    tiles["pumpkin_face"] = CarvedPumpkin();
    tiles["tall_grass"] = Tuft(kGrass, kLime);
    tiles["fern"] = Fern();
    tiles["berry_bush"] = BerryBush();
    tiles["dry_bush"] = Twigs(kOak);
    tiles["poppy"] = Flowers(kRed, kCoal, 5);
    tiles["buttercup"] = Flowers(kYellow, kOrange, 5);
    tiles["cornflower"] = Flowers(kBlue, kSky, 6);
    tiles["daisy"] = Flowers(kSnow, kGold, 7);
    tiles["tulip"] = Tulips();
    tiles["toadstool"] = Toadstools();
    tiles["wheat"] = Stalks(kStraw, kGold);
    tiles["reeds"] = Stalks(kMoss, kWalnut);
    tiles["ivy"] = Ivy();
}

} // namespace AtlasGen
