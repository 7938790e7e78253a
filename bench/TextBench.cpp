#include "engine/text/DistanceField.h"
#include "engine/text/TextLayout.h"

#include <benchmark/benchmark.h>

using namespace Engine;

namespace {

/// What a label pays in the frame in which its text changes.
void TextLayoutOfMessage(benchmark::State& state) {
    const TextStyle style{.minSize = 0.5f, .box = {20.0f, 3.0f}, .wrap = true};
    for (auto _ : state) {
        if (!LayOutText(U"Ohne Speichern verlassen? Deine letzten Änderungen gehen verloren.", style).fits) {
            state.SkipWithError("the message does not fit");
        }
    }
}
BENCHMARK(TextLayoutOfMessage)->Unit(benchmark::kMicrosecond);

/// What each glyph costs the first time that it is shown.
void TextNewGlyph(benchmark::State& state) {
    const GlyphId glyph = LayOutText(U"築", {}).glyphs.front().id;
    for (auto _ : state) {
        if (MakeDistanceField(Fonts::Rasterise(glyph)).pixels.empty()) {
            state.SkipWithError("the glyph has no ink");
        }
    }
}
BENCHMARK(TextNewGlyph)->Unit(benchmark::kMicrosecond);

} // namespace
