/*
 * Works on atlases in two halves that belong together: `Pad` rebuilds the picture with each tile
 * in a cell of twice its size, and `ChangeTextureCoordinates` moves a mesh's coordinates to match.
 * Padding cuts out a tile, splits it into strips along both axes and pastes the nine resulting
 * blocks. `NormalMap` stands apart and derives slopes from neighbouring pixels.
 */
#include "presentation/TexturePadder.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"

#include <algorithm>

using namespace Engine;

namespace Brickvale::TexturePadder {
namespace {

constexpr float kMaxStrength = 10;

/// A run of a tile's columns or rows, and where it goes in the padded cell.
struct Strip {
    int source;
    int size;
    int target;
    bool mirrored;
};

/// The two borders, then the body, which covers what they overlap in a tile of odd size.
std::array<Strip, 3> StripsOf(int tileSize) {
    // A tile of 4 columns fills a cell of 8 with the source columns 1 0, 0 1 2 3, 3 2. Each border
    // mirrors the half it touches, so sampling slightly past the tile's edge meets the edge's own
    // colour again.
    const int half = tileSize / 2;
    return {{{0, half, 0, true}, {half, half, 3 * half, true}, {0, tileSize, half, false}}};
}

void Mirror(Image& image, int direction) {
    // `GetMirrored` returns a separate vector, so the copy does not overwrite pixels that are
    // still to be read.
    std::ranges::copy(GetMirrored(image.Pixels(), direction, image.Width(), image.Height()), image.Pixels().begin());
}

void PasteWithBorders(const Image& tile, Image& atlas, int x, int y) {
    // Corners are mirrored both ways and edges one way. The body comes last on both axes, so it
    // ends up on top wherever strips overlap.
    for (const Strip& rows : StripsOf(tile.Height())) {
        for (const Strip& columns : StripsOf(tile.Width())) {
            Image block = tile.Cropped(columns.source, rows.source, columns.size, rows.size);
            if (columns.mirrored) {
                Mirror(block, kMirrorLeftRight);
            }
            if (rows.mirrored) {
                Mirror(block, kMirrorTopBottom);
            }
            atlas.Paste(block, x + columns.target, y + rows.target);
        }
    }
}

} // namespace

std::shared_ptr<Texture> Pad(const Texture& source, int tilesX, int tilesY, int mipLimit) {
    BV_ASSERT(tilesX > 0 && tilesY > 0);
    const Image image = source.ToImage();
    // The division drops any remainder: 100 pixels in 3 tiles give 33 each, and the last column
    // belongs to no tile.
    const int width = image.Width() / tilesX;
    const int height = image.Height() / tilesY;
    Log::Info("Padding info : Src ({}/{}) TX/TY ({}/{})  TW/TH ({}/{})", image.Width(), image.Height(),
              static_cast<float>(width) / static_cast<float>(image.Width()),
              static_cast<float>(height) / static_cast<float>(image.Height()), width, height);

    Image padded(2 * image.Width(), 2 * image.Height());
    for (int row = 0; row < tilesY; ++row) {
        for (int column = 0; column < tilesX; ++column) {
            const Image tile = image.Cropped(column * width, row * height, width, height);
            PasteWithBorders(tile, padded, 2 * column * width, 2 * row * height);
        }
    }
    return std::make_shared<Texture>(padded,
                                     TextureSettings{.filter = source.Settings().filter, .mipLevels = mipLimit});
}

std::shared_ptr<Texture> NormalMap(const Texture& source, float strength) {
    strength = Clamp(strength, 0.0f, kMaxStrength);
    const auto height = [&](int x, int y) {
        const Color color = source.GetPixel(x, y);
        // Pixels at half alpha or below count as height 0, so a cut-out's outline shows up as a
        // step.
        return color.a > 0.5f ? strength * color.a * (0.299f * color.r + 0.587f * color.g + 0.114f * color.b) : 0;
    };

    const TextureSettings settings{.wrap = source.Settings().wrap, .mipLevels = TextureSettings::kAllMipLevels};
    auto map = std::make_shared<Texture>(source.Width(), source.Height(), settings);
    for (int y = 0; y < source.Height(); ++y) {
        for (int x = 0; x < source.Width(); ++x) {
            // Level ground gives 0.5. Heights of 0.25 on the left and 0.75 on the right give (0.25
            // - 0.75 + 1) / 2 = 0.25, so a rise along x falls below the middle.
            const float alongX = (height(x - 1, y) - height(x + 1, y) + 1) / 2;
            const float alongY = (height(x, y - 1) - height(x, y + 1) + 1) / 2;
            map->SetPixel(x, y, {alongX, alongY, 1, alongY});
        }
    }
    return map;
}

std::vector<Color32> GetMirrored(std::span<const Color32> colors, int direction, int width, int height) {
    BV_ASSERT(std::ssize(colors) >= width * height);
    std::vector<Color32> mirrored(colors.size());
    for (int y = 0; y < height; ++y) {
        const auto row = colors.subspan(static_cast<size_t>(y * width), static_cast<size_t>(width));
        if (direction == kMirrorLeftRight) {
            std::ranges::reverse_copy(row, mirrored.begin() + y * width);
        } else if (direction == kMirrorTopBottom) {
            // With 3 rows, row 0 goes to row 2 and row 1 stays where it is.
            std::ranges::copy(row, mirrored.begin() + (height - 1 - y) * width);
        }
    }
    return mirrored;
}

void ChangeTextureCoordinates(std::span<Vector2> uvs, Vector2 tileSize, Vector2 tileStart, bool adjust) {
    // The lowest corner has to be known before the second loop overwrites the coordinates in
    // place. An empty span changes nothing.
    Vector2 lowest(kInfinity, kInfinity);
    for (const Vector2 uv : uvs) {
        lowest = {std::min(lowest.x, uv.x), std::min(lowest.y, uv.y)};
    }
    for (Vector2& uv : uvs) {
        // The body takes the middle half of a padded cell. With a tile size of 0.5, offsets 0 and
        // 0.5 become 0.125 and 0.375 within the cell.
        uv = tileStart + (adjust ? (uv - lowest) * 0.5f + tileSize * 0.25f : uv - lowest);
    }
}

} // namespace Brickvale::TexturePadder
