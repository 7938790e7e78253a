/*
 * Paints soil, plants, rock, ores, ice and water, and stores them by name. Many of them begin with
 * Stones, which scatters sites, gives each pixel to its nearest site through FindPatch, and shades
 * joints and edges from that. Others colour each pixel from waves, and Sprinkle then adds
 * scattered details. PaintGround calls the painters; the seeds it and they pass decide where
 * things land, so a changed seed moves the pattern.
 */
#include "assetgen/atlas/Painters.h"

#include <cmath>
#include <limits>
#include <vector>

namespace AtlasGen {
namespace {

// The centre of one stone, with the shade that is added to the whole stone.
struct Site {
    float x;
    float y;
    float tone;
};

/// The stone that a pixel belongs to, and how far the pixel is from its edge.
struct Patch {
    // Points into the vector given to FindPatch, so it holds only while that vector lives and does
    // not grow. It is null if there were no sites.
    const Site* site = nullptr;
    float margin = 0;
};

Patch FindPatch(const std::vector<Site>& sites, int x, int y) {
    const Site* nearestSite = nullptr;
    float nearest = std::numeric_limits<float>::max();
    float second = nearest;
    for (const Site& site : sites) {
        // The remainder measures to the nearest copy of the site across the tile's edges: from x
        // 31 to a site at 1 it gives -2, not 30. Stones therefore continue over the border.
        // Stretching the vertical distance by 1.2 makes them wider than high.
        const float distance = std::hypot(std::remainder(static_cast<float>(x) - site.x, float{Tile::kSize}),
                                          std::remainder(static_cast<float>(y) - site.y, float{Tile::kSize}) * 1.2f);
        // Must run before `nearest` changes: if this site is closer, the old nearest becomes the
        // second. Distances 5, 3, 4 leave nearest 3 and second 4, a margin of 1.
        second = std::min(second, std::max(distance, nearest));
        if (distance < nearest) {
            nearest = distance;
            nearestSite = &site;
        }
    }
    // Near zero where two sites are almost equally far away, which is where the joint runs.
    return {nearestSite, second - nearest};
}

Tile Soil() {
    Tile tile = Stones(kSoil, {.count = 5, .joint = 0.6f, .jointShade = -0.9f, .variety = 0.45f, .relief = 0.4f});
    Sprinkle(3, 4, [&](int x, int y, Dice& dice) {
        const int width = dice.Roll(2, 3);
        tile.Box(x, y, width, 2, dice.Roll(0, 2) == 0 ? kMortar(-2.5f) : kSoil(1.6f));
        // Darkens the pebble's lower row and the soil just below it.
        tile.ShadeBox(x, y + 1, width, 2, -1.1f);
    });
    return tile;
}

Tile Turf() {
    Tile tile(kGrass());
    Sprinkle(3, 2, [&](int x, int y, Dice& dice) { tile.Oval(x, y, 5, 3.5f, kGrass(dice.Between(-0.35f, 0.35f))); });
    Sprinkle(6, 9, [&](int x, int y, Dice& dice) {
        const Color blade = Mix(kGrass(), kLime(0.5f), dice.Between(0.35f, 0.75f));
        const Color shade = Mix(kGrass(), kLeaf(), dice.Between(0.5f, 0.9f));
        tile.Box(x - 1, y, 3, 1, shade);
        tile.Line(x - 1, y - 1, x - 2, y - 2, blade);
        tile.Line(x + 1, y - 1, x + dice.Roll(1, 2), y - 3, blade);
        tile.Dot(x, y - 1, shade);
    });
    return tile;
}

/// `cover` lying on soil, seen from the side, with a scalloped hem that casts a shadow.
Tile CoveredSoil(const Tile& cover, int depth) {
    constexpr std::array kHem{0, 1, 2, 2, 1, 0, 1, 3, 4, 4, 3, 1, 0, 1, 2, 1,
                              0, 2, 3, 3, 2, 0, 0, 1, 3, 4, 3, 1, 1, 2, 2, 1};
    Tile tile = Soil();
    for (int x = 0; x < Tile::kSize; ++x) {
        // kHem has one entry per column. With a depth of 7, column 8 gets 7 + 4 = 11 rows of
        // cover; rows 10, 11 and 12 are then shaded, darkest at 11, the first row of soil. The
        // depth must be at least 1, or the shading would start above the tile.
        const int hem = depth + kHem[x];
        for (int y = 0; y < hem; ++y) {
            tile.Dot(x, y, cover.At(x, y));
        }
        tile.Shade(x, hem - 1, -1.1f);
        tile.Shade(x, hem, -2.6f);
        tile.Shade(x, hem + 1, -1.1f);
    }
    return tile;
}

/// Wind ripples: a lit crest with a trough below it.
Tile Ripples(const Color& ground, const Color& crest, const Color& trough, int spacing) {
    return Tile([&](int x, int y) {
        // The waves bend the ripples, and Wrap brings the row back into the tile. A spacing that
        // divides the tile's height, as 8 and 16 do, keeps them evenly spaced across the border.
        const int shifted = Tile::Wrap(y + static_cast<int>(std::lround(1.6f * Wave(x, 1) + Wave(x + y * 2, 2))));
        const int ripple = shifted / spacing;
        // Interrupts each crest for a stretch; the ripple number shifts the gaps so that they do
        // not line up.
        const bool broken = Wave(static_cast<float>(x + ripple * 11), 1) > 0.72f;
        const int phase = shifted % spacing;
        if (broken || phase > 2) {
            return ground;
        }
        // Here phase is 0, 1 or 2: the crest, the full trough, and a trough already more than half
        // faded into the ground.
        return phase == 0 ? crest : Mix(trough, ground, phase == 1 ? 0.0f : 0.55f);
    });
}

Tile Sand() {
    Tile tile = Ripples(kSand(), kSand(2.2f), kSand(-0.55f), 8);
    Sprinkle(4, 3, [&](int x, int y, Dice& dice) { tile.Shade(x, y, dice.Roll(0, 1) == 0 ? -0.9f : 3.0f); });
    return tile;
}

Tile Snow() {
    const Color white{1, 1, 1, 1};
    Tile tile = Ripples(kSnow(), white, Mix(kSnow(), kIce(), 0.2f), 16);
    Sprinkle(3, 8, [&](int x, int y, Dice&) {
        tile.Box(x, y, 2, 1, white);
        tile.Box(x + 1, y + 1, 2, 1, Mix(kSnow(), kIce(), 0.25f));
    });
    return tile;
}

Tile Rock(const Paint& paint, uint32_t seed) {
    Tile tile =
        Stones(paint, {.count = 3, .joint = 0.7f, .jointShade = -1.6f, .variety = 0.7f, .relief = 0.95f, .seed = seed});
    Sprinkle(4, seed, [&](int x, int y, Dice& dice) {
        const int length = dice.Roll(2, 4);
        tile.ShadeBox(x, y, length, 1, -0.8f);
        tile.ShadeBox(x + 1, y + 1, length - 1, 1, 0.5f);
    });
    return tile;
}

Tile Ore(const Paint& mineral) {
    // The same paint and seed as the "stone" tile, so ore lies in matching rock.
    Tile tile = Rock(kStone, 5);
    for (const auto& [x, y] : {std::pair{7, 7}, {22, 10}, {12, 19}, {25, 25}, {5, 27}}) {
        // The dark socket goes first, a little right and down of the crystals, so that its rim
        // shows below them.
        tile.Disc(x + 0.5f, y + 1, 3.2f, kStone(-2.5f));
        tile.Ball(x, y, 2.6f, mineral());
        tile.Ball(x + 3, y + 2, 1.6f, mineral());
    }
    return tile;
}

Tile Gravel() {
    Tile tile(kStone(-2.2f));
    // Two seeds give two sets of positions, and the second layer lies over the first. The dark
    // base shows only where neither has a pebble.
    for (const uint32_t layer : {1U, 2U}) {
        Sprinkle(6, layer, [&](int x, int y, Dice& dice) {
            const Color pebble = Mix(kStone(), kMortar(-1), dice.Between(0, 1));
            tile.Ball(x + 0.5f, y, dice.Between(1.9f, 2.9f), Shaded(pebble, dice.Between(-1.2f, 0.6f)));
        });
    }
    return tile;
}

Tile Strata(const Paint& paint) {
    constexpr std::array kBands{0.8f, 0.0f, -0.7f, 0.3f, 1.2f, 0.0f, -0.4f, -1.0f};
    return Tile([&](int x, int y) {
        const int row = Tile::Wrap(y + static_cast<int>(std::lround(0.9f * Wave(x + y, 1))));
        // Wrap keeps row within 0 to 31, so row / 4 fits the eight bands. The first row of a band
        // is darker, except where the wave breaks the line.
        return paint(kBands[row / 4] + (row % 4 == 0 && Wave(x + row * 3, 2) > -0.4f ? -0.5f : 0.0f));
    });
}

Tile Marble() {
    return Tile([](int x, int y) {
        // The distance from the wave's zero crossing: below 0.13 is the core of the vein, below
        // 0.4 its pale border. `hair` does the same round the level 0.6 for thin lines running the
        // other way.
        const float vein = std::abs(Wave(x + y + 3.5f * Wave(y, 1) + 1.5f * Wave(x, 2), 1));
        const float hair = std::abs(Wave(x - y + 2.5f * Wave(x, 2), 1) - 0.6f);
        return Mix(kChalk(), kSlate(3), vein < 0.13f ? 0.4f : (vein < 0.4f || hair < 0.07f ? 0.15f : 0.0f));
    });
}

Tile Ice(const Paint& paint, const Color& crack) {
    Tile tile =
        Stones(paint, {.count = 2, .joint = 0.8f, .jointShade = 4, .variety = 0.35f, .relief = -0.3f, .seed = 7});
    Sprinkle(2, 5, [&](int x, int y, Dice&) {
        tile.Line(x, y + 5, x + 5, y, Mix(paint(), crack, 0.6f));
        tile.Line(x + 4, y + 4, x + 6, y + 2, Mix(paint(), crack, 0.4f));
    });
    return tile;
}

Tile Water() {
    // Rounding the wave turns a smooth swell into flat steps of colour.
    Tile tile([](int x, int y) { return Mix(kSea(), kIce(), 0.1f + 0.05f * std::round(Wave(y + 2 * Wave(x, 1), 2))); });
    Sprinkle(3, 6, [&](int x, int y, Dice& dice) {
        const Color crest = Mix(kSea(), kIce(), dice.Between(0.35f, 0.6f));
        const int length = dice.Roll(3, 5);
        tile.Box(x, y, length, 1, crest);
        tile.Box(x - 2, y + 1, 2, 1, Mix(crest, kSea(), 0.4f));
        tile.Box(x + length, y + 1, 2, 1, Mix(crest, kSea(), 0.4f));
    });
    // Alpha is set in a last pass over the finished tile, so crests and ground end up equally
    // transparent.
    return Tile([&](int x, int y) { return WithAlpha(tile.At(x, y), 0.72f); });
}

} // namespace

Tile Stones(const Paint& paint, const StoneStyle& style) {
    std::vector<Site> sites;
    Sprinkle(style.count, style.seed, [&](int x, int y, Dice& dice) {
        sites.push_back({x + 0.3f, y + 0.4f, dice.Between(-style.variety, style.variety)});
    });
    // With no sites the margin is 0, so any joint width above 0 makes every pixel a joint, and the
    // null site is never read below.
    const auto isJoint = [&](int x, int y) { return FindPatch(sites, x, y).margin < style.joint; };
    return Tile([&](int x, int y) {
        if (isJoint(x, y)) {
            return paint(style.jointShade);
        }
        const float tone = FindPatch(sites, x, y).site->tone;
        // Light comes from the upper left. A pixel with a joint above or to its left is raised by
        // the full relief; otherwise one with a joint below or to its right is lowered by 0.7 of
        // it. Tone 0.2 and relief 1 give 1.2 and -0.5. Asking for row or column -1 is fine,
        // because FindPatch wraps.
        if (isJoint(x, y - 1) || isJoint(x - 1, y)) {
            return paint(tone + style.relief);
        }
        return paint(isJoint(x, y + 1) || isJoint(x + 1, y) ? tone - style.relief * 0.7f : tone);
    });
}

// Takes its own copy of the tile, so the caller's ground stays bare.
Tile Mossy(Tile ground) {
    Sprinkle(2, 11, [&](int x, int y, Dice& dice) {
        for (int tuft = 0; tuft < 7; ++tuft) {
            // Tufts spread up to 5 pixels sideways but only 2 up or down, which makes flat
            // cushions.
            const int tuftX = x + dice.Roll(-5, 5);
            const int tuftY = y + dice.Roll(-2, 2);
            ground.Ball(tuftX, tuftY, dice.Between(1.4f, 2.5f), kMoss(dice.Between(0, 0.8f)));
        }
    });
    return ground;
}

void PaintGround(TileSet& tiles) {
    // Painted once and used for both cobble tiles, so the mossy one has the same stones
    // underneath.
    const Tile cobbles = Stones(kStone, {.count = 4, .joint = 1.2f, .relief = 1.5f, .seed = 3});
    tiles["soil"] = Soil();
    tiles["grass"] = Turf();
    tiles["grass_side"] = CoveredSoil(Turf(), 7);
    tiles["snow"] = Snow();
    tiles["snow_side"] = CoveredSoil(Snow(), 10);
    tiles["sand"] = Sand();
    tiles["gravel"] = Gravel();
    tiles["stone"] = Rock(kStone, 5);
    tiles["deep_rock"] = Rock(Paint(0x8A8A92), 12);
    tiles["basalt"] = Stones(kDeepRock, {.count = 3, .jointShade = -4.5f, .variety = 0.8f, .seed = 9});
    tiles["cobble"] = cobbles;
    tiles["mossy_cobble"] = Mossy(cobbles);
    tiles["flagstones"] = Stones(kMortar, {.count = 2, .joint = 1.3f, .variety = 0.9f, .seed = 4});
    tiles["sandstone"] = Strata(kSand);
    tiles["clay"] = Strata(kTerracotta);
    tiles["marble"] = Marble();
    tiles["coal_ore"] = Ore(kCoal);
    tiles["gold_ore"] = Ore(kGold);
    tiles["amethyst_ore"] = Ore(kViolet);
    tiles["ice"] = Ice(kIce, kSnow());
    tiles["pack_ice"] = Ice(Paint(0xCDE7F6), kSnow());
    tiles["water"] = Water();
}

} // namespace AtlasGen
