// Paints the block atlas. Which tile lies where is set by assets/catalogue/tiles.json.

#include "assetgen/atlas/Painters.h"
#include "engine/formats/Files.h"
#include "engine/formats/Image.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>

using namespace AtlasGen;

namespace {

constexpr int kTilesPerSide = 16;
constexpr int kAtlasSize = kTilesPerSide * Tile::kSize;

/// Clear pixels take the mean colour of the others, so that a cut-out gets no dark fringe in its smaller mip levels.
Tile WithoutFringe(const Tile& tile) {
    // A running mean: the nth visible pixel pulls it by 1/n, so the first one, at weight 1,
    // replaces kClear entirely. Channel values 0.2 and then 0.6 give 0.2 and then 0.4. A tile
    // without visible pixels keeps kClear.
    Color mean = kClear;
    float count = 0;
    for (int i = 0; i < Tile::kSize * Tile::kSize; ++i) {
        const Color& pixel = tile.At(i % Tile::kSize, i / Tile::kSize);
        if (pixel.a > 0) {
            mean = Mix(mean, pixel, 1 / ++count);
        }
    }
    return Tile([&](int x, int y) { return tile.At(x, y).a > 0 ? tile.At(x, y) : WithAlpha(mean, 0); });
}

// Clamping comes before the cast because Mix can overshoot 0 or 1, and a uint8_t would then wrap
// round. A channel of 0.5 is 127.5 and becomes 128.
uint8_t ToByte(float channel) {
    return static_cast<uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255));
}

void Place(Engine::Image& atlas, const Tile& tile, int column, int row) {
    for (int y = 0; y < Tile::kSize; ++y) {
        for (int x = 0; x < Tile::kSize; ++x) {
            const Color& color = tile.At(x, y);
            // Tiles count y downwards from their top, while the atlas is filled from its highest y
            // down: row 0, y 0 lands on kAtlasSize - 1.
            atlas.At(column * Tile::kSize + x, kAtlasSize - 1 - row * Tile::kSize - y) =
                Engine::Color32(ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
        }
    }
}

Engine::Image PaintAtlas(const nlohmann::json& rows) {
    TileSet tiles;
    for (const auto paint : {PaintGround, PaintPlants, PaintMasonry, PaintWoodwork, PaintFurnishings, PaintDevices}) {
        paint(tiles);
    }

    Engine::Image atlas(kAtlasSize, kAtlasSize);
    for (int row = 0; row < kTilesPerSide; ++row) {
        // at throws if the layout has fewer than kTilesPerSide rows. A row with fewer names leaves
        // its remaining cells as the new image has them.
        const auto names = rows.at(row).get<std::vector<std::string>>();
        for (int column = 0; column < std::min<int>(std::ssize(names), kTilesPerSide); ++column) {
            if (const auto tile = tiles.find(names[column]); tile != tiles.end()) {
                Place(atlas, WithoutFringe(tile->second), column, row);
            } else if (!names[column].empty()) {
                // An empty name skips the cell, but a name that no painter has stored stops the
                // run before a PNG is written.
                throw std::runtime_error("Nothing paints the tile " + names[column]);
            }
        }
    }
    return atlas;
}

} // namespace

int main(int argc, char** argv) {
    try {
        if (argc != 2) {
            throw std::runtime_error("Usage: generate_atlas <assets folder>/atlas");
        }
        const std::filesystem::path folder = argv[1];
        // The folder must be given without a trailing slash: parent_path turns assets/atlas into
        // assets, but assets/atlas/ into assets/atlas.
        const std::string layout = Engine::ReadTextFile(folder.parent_path() / "catalogue/tiles.json");
        Engine::SavePng(PaintAtlas(nlohmann::json::parse(layout)), folder / "blocks.png");
        return 0;
    } catch (const std::exception& error) {
        fmt::print(stderr, "{}\n", error.what());
        return 1;
    }
}
