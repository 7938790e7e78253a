/*
 * Draws a band whose height follows from the number of lines, measured up from the bottom edge of
 * the screen.
 */
#include "tools/StatusBand.h"

#include "engine/gui/Gui.h"
#include "engine/render/Window.h"

namespace Brickvale {

using namespace Engine;

namespace {
constexpr float kMargin = 8;
constexpr float kLineHeight = 20;
constexpr Color kLineColor{0.8f, 0.95f, 1, 1};
constexpr Color kBandColor{0, 0, 0, 0.5f};
} // namespace

void DrawStatusBand(std::span<const std::string> lines) {
    const auto width = static_cast<float>(Screen::Width());
    // Two lines give 2 * 8 + 20 * 2 = 56 pixels. On a screen 720 high the band then starts at 664
    // and the lines at 672 and 692.
    const float height = 2 * kMargin + kLineHeight * static_cast<float>(lines.size());
    const float top = static_cast<float>(Screen::Height()) - height;
    Gui::Fill(Rect{0, top, width, height}, kBandColor);
    for (size_t i = 0; i < lines.size(); ++i) {
        const float y = top + kMargin + kLineHeight * static_cast<float>(i);
        Gui::Label(lines[i], Gui::Place(kMargin, y, width - 2 * kMargin, kLineHeight), kLineColor);
    }
}

} // namespace Brickvale
