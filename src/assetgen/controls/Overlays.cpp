/*
 * Draws the button, stick and gesture pictures and the vignette, and saves each as a PNG. Each
 * painter in the table of WriteOverlays returns a fresh canvas: the buttons put a symbol on
 * ButtonFace, and LongPress adds to Swipe. Radii and offsets are pixels chosen for a square of
 * 128, so changing kSize alone would not scale the drawings. Vignette brings its own size.
 */
#include "assetgen/controls/Overlays.h"

#include "assetgen/controls/Canvas.h"

namespace Controls {

using namespace Engine;

namespace {

constexpr int kSize = 128;
constexpr Vector2 kCenter(kSize / 2.0f, kSize / 2.0f);
constexpr Color kChalk = Color::FromHex(0xFFF8EA);
constexpr Color kSlate = Color::FromHex(0x46301E, 0.7f);
constexpr float kLine = 9;

/// Transparent, but in the colour of what is painted, so that filtering brings no dark fringe.
Canvas Blank() {
    return {kSize, kSize, kChalk.WithAlpha(0)};
}

Canvas ButtonFace() {
    Canvas canvas = Blank();
    canvas.Disc(kCenter, 60, kSlate);
    // Reaches 60 + 2.5 = 62.5 pixels from the middle, just inside the 64 there are.
    canvas.Ring(kCenter, 60, 5, kChalk);
    return canvas;
}

/// A stroke and its mirror image, both measured from the middle.
void StrokeBothSides(Canvas& canvas, Vector2 from, Vector2 to, float width = kLine) {
    // A sloping stroke becomes a pair, as in the arrowhead of Jump. A level one from x = 0 joins
    // its mirror image: {0, y} to {26, y} gives a bar from -26 to 26.
    for (const Vector2 side : {Vector2(-1, 1), Vector2(1, 1)}) {
        canvas.Stroke(kCenter + Scale(from, side), kCenter + Scale(to, side), width, kChalk);
    }
}

Canvas Jump() {
    Canvas canvas = ButtonFace();
    StrokeBothSides(canvas, {0, 32}, {20, 12});
    StrokeBothSides(canvas, {0, 32}, {0, -12});
    StrokeBothSides(canvas, {0, -29}, {22, -29});
    return canvas;
}

Canvas Fly() {
    Canvas canvas = ButtonFace();
    StrokeBothSides(canvas, {9, -2}, {40, 20});
    StrokeBothSides(canvas, {10, -7}, {38, 2});
    StrokeBothSides(canvas, {9, -12}, {29, -14});
    canvas.Disc(kCenter + Vector2(0, -9), 12, kChalk);
    return canvas;
}

Canvas Menu() {
    Canvas canvas = ButtonFace();
    for (const float y : {-20.0f, 0.0f, 20.0f}) {
        StrokeBothSides(canvas, {0, y}, {26, y});
    }
    return canvas;
}

Canvas StickBase() {
    Canvas canvas = Blank();
    canvas.Disc(kCenter, 61, kSlate.WithAlpha(0.3f));
    canvas.Ring(kCenter, 61, 3, kChalk.WithAlpha(0.8f));
    return canvas;
}

Canvas StickKnob() {
    Canvas canvas = Blank();
    canvas.Disc(kCenter, 62, kSlate);
    // Covers all but a slate rim six pixels wide.
    canvas.Disc(kCenter, 56, kChalk);
    return canvas;
}

Canvas Swipe() {
    Canvas canvas = Blank();
    canvas.Ring(kCenter, 57, 8, kChalk);
    return canvas;
}

Canvas LongPress() {
    Canvas canvas = Swipe();
    // The stroke and its mirror image cross in the middle and make an X.
    StrokeBothSides(canvas, {-24, -24}, {24, 24});
    return canvas;
}

Canvas Vignette() {
    constexpr int kVignetteSize = 256;
    constexpr float kClearRadius = 0.12f;
    constexpr float kDarkRadius = 0.24f;
    Canvas canvas(kVignetteSize, kVignetteSize, Color::Clear());
    canvas.Shade([](Vector2 point) {
        // Measured in parts of the picture's side, so the two bounds hold for any size.
        const float radius = Distance(point / kVignetteSize, Vector2(0.5f, 0.5f));
        // Clear up to 0.12, about 31 pixels, and black from 0.24, about 61. Halfway, at 0.18,
        // alpha is 0.5.
        return Color::Black().WithAlpha(SmoothStep(0, 1, InverseLerp(kClearRadius, kDarkRadius, radius)));
    });
    return canvas;
}

} // namespace

void WriteOverlays(const std::filesystem::path& folder) {
    const std::pair<const char*, Canvas (*)()> pictures[] = {{"jump.png", Jump},
                                                             {"fly.png", Fly},
                                                             {"menu.png", Menu},
                                                             {"stick_base.png", StickBase},
                                                             {"stick_knob.png", StickKnob},
                                                             {"swipe.png", Swipe},
                                                             {"long_press.png", LongPress},
                                                             {"vignette.png", Vignette}};
    for (const auto& [name, paint] : pictures) {
        SavePng(paint().Picture(), folder / name);
    }
}

} // namespace Controls
