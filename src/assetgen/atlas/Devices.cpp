/*
 * Paints the tiles for explosives, signals, lights and a few plain materials, and stores them by
 * name. Each painter builds one tile from a base colour or a function of the pixel, then draws
 * details over it, so later calls cover earlier ones. PaintDevices calls the painters and gets the
 * two states of a device by passing different shades to the same one.
 */
#include "assetgen/atlas/Painters.h"

#include <cmath>
#include <string_view>

namespace AtlasGen {
namespace {

constexpr int kSize = Tile::kSize;

/// Stamps the '#' of `rows`, each as a square of `scale` pixels.
void Letter(Tile& tile, int x, int y, int scale, std::initializer_list<std::string_view> rows, const Color& color) {
    // An empty row draws nothing but still moves y down by `scale`, which makes the gap above the
    // dot of the question mark in Unknown.
    for (const std::string_view row : rows) {
        for (size_t column = 0; column < row.size(); ++column) {
            if (row[column] == '#') {
                tile.Box(x + static_cast<int>(column) * scale, y, scale, scale, color);
            }
        }
        y += scale;
    }
}

Tile Dynamite(float heat) {
    // The shades across one stick, 8 pixels wide: a dark groove at 0, the highlight at 2, then a
    // fall into shadow.
    constexpr std::array kStick{-3.0f, -0.4f, 1.6f, 0.8f, 0.0f, 0.0f, -0.6f, -1.5f};
    Tile tile([&](int x, int) { return kRed(kStick[x % 8] + heat); });
    tile.Plate(0, 9, kSize, 14, kCream(heat), 1.2f);
    Letter(tile, 3, 11, 2, {"### #  # ###", " #  ## #  # ", " #  ####  # ", " #  # ##  # ", " #  #  #  # "}, kCoal());
    return tile;
}

Tile DynamiteTop() {
    Tile tile(kRed(-5));
    for (int stick = 0; stick < 16; ++stick) {
        const float x = static_cast<float>(stick % 4 * 8) + 3.5f;
        const int row = stick / 4;
        const float y = static_cast<float>(row * 8) + 3.5f;
        tile.Ball(x, y, 4, kRed());
        tile.Disc(x, y, 1, kCream(-1));
    }
    tile.Ball(Tile::kMiddle, Tile::kMiddle, 3.2f, kCoal(1));
    return tile;
}

Tile Launcher() {
    Tile tile;
    for (int x = 0; x < kSize; ++x) {
        // The distance from the middle pushes the bars down, so they form arrows that point up.
        // Every column gets two bars, at 2 + slope and 18 + slope. The limit of 11 keeps the lower
        // one whole: at slope 10 it fills rows 28 to 31.
        const int slope = static_cast<int>(std::abs(x - Tile::kMiddle));
        for (int y = 2 + slope; slope < 11 && y < kSize + slope; y += 16) {
            tile.Box(x, y, 1, 4, WithAlpha(kYellow(2), 0.85f));
        }
    }
    Tile column(WithAlpha(kVerdigris(3), 0.3f));
    column.Overlay(tile);
    return column;
}

Tile Unknown() {
    Tile tile([](int x, int y) { return kViolet((x / 8 + y / 8) % 2 == 0 ? 1.0f : -0.5f); });
    tile.Bevel(0, 0, kSize, kSize, 2.5f);
    const std::initializer_list<std::string_view> mark{" #### ", "##  ##", "    ##", "  ### ", "  ##  ", "", "  ##  "};
    // The dark copy goes first, one pixel right and down, so that the light one leaves it showing
    // as a shadow.
    Letter(tile, 8, 6, 3, mark, kViolet(-4));
    Letter(tile, 7, 5, 3, mark, kChalk());
    return tile;
}

Tile Flame() {
    Tile tile([](int x, int y) {
        const float heat = static_cast<float>(y) / kSize + 0.1f * Wave(x, 4);
        // Both halves meet in plain yellow at 0.5, so there is no visible step. Further down it
        // brightens: heat 0.75 gives kYellow(3).
        return heat < 0.5f ? Mix(kOrange(), kYellow(), heat * 2) : kYellow((heat - 0.5f) * 12);
    });
    return tile;
}

Tile Signal(const Paint& paint, float glow) {
    Tile tile(paint(glow));
    tile.Disc(Tile::kMiddle, Tile::kMiddle, 3.5f, paint(glow + 3));
    return tile;
}

Tile SolarCell() {
    Tile tile(kIron());
    for (int cell = 0; cell < 64; ++cell) {
        tile.Plate(cell % 8 * 4, cell / 8 * 4, 4, 4, kBlue(-2.5f), 2.2f);
    }
    return tile;
}

Tile Bulb(const Paint& glass, float glow) {
    return Tile([&](int x, int y) {
        const float distance = std::hypot(x - Tile::kMiddle, y - Tile::kMiddle);
        // Rings 3 pixels wide lose 0.9 each: at distance 7 the lit bulb has 8.5 - 1.8 = 6.7, less
        // 0.5 on every fourth column.
        return glass(glow - std::floor(distance / 3) * 0.9f - (x % 4 == 0 ? 0.5f : 0.0f));
    });
}

} // namespace

void PaintDevices(TileSet& tiles) {
    tiles["clear"] = Tile();
    tiles["tnt"] = Dynamite(0);
    tiles["tnt_lit"] = Dynamite(5);
    tiles["tnt_top"] = DynamiteTop();
    tiles["launcher"] = Launcher();
    tiles["unknown"] = Unknown();
    tiles["flame"] = Flame();
    tiles["wire"] = Tile([](int x, int y) { return kCopper((x + y) % 4 < 2 ? 1.0f : -1.0f); });
    tiles["signal_off"] = Signal(kRed, -1);
    tiles["signal_on"] = Signal(kGreen, 1.5f);
    tiles["solar_cell"] = SolarCell();
    tiles["bulb_off"] = Bulb(kIron, 0.5f);
    tiles["bulb_on"] = Bulb(kYellow, 8.5f);
    tiles["paint"] = Tile([](int x, int y) { return kSnow(Wave(y + 2 * Wave(x, 1), 2) > 0.8f ? 0.0f : -0.3f); });
    tiles["bucket"] = Tile([](int, int y) { return kIron(y % 10 == 4 ? -2.0f : (y % 10 == 3 ? 2.5f : 0.0f)); });
}

} // namespace AtlasGen
