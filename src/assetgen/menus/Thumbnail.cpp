/*
 * Draws the default world picture from a map of characters, each of which becomes a flat square of
 * pixels. PaintDefaultThumbnail finds the character behind each pixel and ColorOf turns it into a
 * colour. Characters without a palette entry become sky, shaded by height.
 */
#include "assetgen/menus/Pictures.h"

#include <array>
#include <string_view>

using namespace Engine;

namespace Brickvale::MenuArt {
namespace {

// With 32 by 18 characters the picture is 320 by 180 pixels.
constexpr int kPixelsPerBlock = 10;

/// One character for each block, from the top.
constexpr std::array<std::string_view, 18> kScene = {
    // clang-format off
    "................................",
    "..........................***...",
    "....ooo...................***...",
    "..ooooooo.......oo........***...",
    "..............oooooo............",
    "................................",
    "......LLL..............RR.......",
    ".....LLLLL............RRRR......",
    ".....LLLLL...hhh.....RRRRRR.....",
    "h.....LTL..hhhhhhh....WWWW....hh",
    "hhh....T.hhhhhhhhhhh..WTWW..hhhh",
    "hhhhh..Thhhhhhhhhhhhh.WTWW.hhhhh",
    "GGGGGGGGGGhhhhhhhhhGGGGGGGGGGGGG",
    "ddddddddddGG~~~~~GGddddddddddddd",
    "ddddddddddddd~~~dddddddddddddddd",
    "ddssddddddddddddddddddddddsssddd",
    "sssssssddddsssddddddsssdssssssss",
    "ssssssssssssssssssssssssssssssss",
    // clang-format on
};

// `height` runs from 0 at the bottom to 1 at the top and matters only for the sky, which goes from
// pale to blue. A mistyped character in the scene therefore shows up as sky and not as an error.
Color ColorOf(char block, float height) {
    static const std::map<char, uint32_t> kPalette = {
        {'*', 0xFFE27A}, {'o', 0xFFFFFF}, {'h', 0xA5D2A8}, {'L', 0x4C9A45}, {'T', 0x7A5232}, {'R', 0xD85A43},
        {'W', 0xF6E7C4}, {'G', 0x74BE4E}, {'d', 0xA4754A}, {'~', 0x54A6DE}, {'s', 0x9A9893}};
    const auto paint = kPalette.find(block);
    return paint != kPalette.end() ? Color::FromHex(paint->second)
                                   : Lerp(Color::FromHex(0xF0F8FC), Color::FromHex(0x86C5F0), height);
}

} // namespace

Image PaintDefaultThumbnail() {
    // The first string sets the width for all of them, so every string must be at least that long.
    Image image(static_cast<int>(kScene[0].size()) * kPixelsPerBlock,
                static_cast<int>(kScene.size()) * kPixelsPerBlock);
    for (int y = 0; y < image.Height(); ++y) {
        // Image rows start at the bottom but the scene starts at the top: y = 0 gives 179 / 10 =
        // 17, the last string, and y = 179 gives string 0.
        const std::string_view row = kScene[static_cast<size_t>((image.Height() - 1 - y) / kPixelsPerBlock)];
        const float height = static_cast<float>(y) / static_cast<float>(image.Height());
        for (int x = 0; x < image.Width(); ++x) {
            image.At(x, y) = ToColor32(ColorOf(row[static_cast<size_t>(x / kPixelsPerBlock)], height));
        }
    }
    return image;
}

} // namespace Brickvale::MenuArt
