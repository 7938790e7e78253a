/*
 * Lets tests draw without a display and judge the pictures. `RenderTest` builds on the offscreen
 * renderer, `Capture` draws on demand, and the comparison helpers turn the pixels into a test
 * result.
 */
#include "support/render/RenderTest.h"

#include "engine/render/Window.h"

#include <cstdlib>

using namespace Engine;

namespace Testing {

Renderer& AddOffscreenRenderer(Application& app, int width, int height) {
    app.AddDevice<Window>(WindowSettings{.backend = WindowBackend::Offscreen, .width = width, .height = height});
    auto& renderer = app.AddDevice<Renderer>();
    // The test decides when to draw, so no frame is rendered until `Capture` asks for one.
    renderer.drawsEveryFrame = false;
    return renderer;
}

void SaveShot(const Image& picture, std::string_view name) {
    if (const char* folder = std::getenv("BRICKVALE_SHOTS")) {
        SavePng(picture, std::filesystem::path(folder) / (std::string(name) + ".png"));
    }
}

testing::AssertionResult IsColor(Color32 pixel, Color expected, float tolerance) {
    const Color actual = ToColor(pixel);
    // Alpha is left out. The largest channel error decides, and the default tolerance of 0.02 is
    // about 5 steps of 255.
    const Vector3 error = Abs((actual - expected).ToVector().XYZ());
    return testing::AssertionResult(std::max({error.x, error.y, error.z}) <= tolerance)
           << fmt::format("the pixel is ({:.3f}, {:.3f}, {:.3f}), compared with ({:.3f}, {:.3f}, {:.3f})", actual.r,
                          actual.g, actual.b, expected.r, expected.g, expected.b);
}

int CountDifferences(const Image& a, const Image& b, int tolerance) {
    // One index runs through both pictures, so their sizes must match.
    BV_ASSERT(a.Width() == b.Width() && a.Height() == b.Height());
    int count = 0;
    for (size_t i = 0; i < a.Pixels().size(); ++i) {
        const Color32 p = a.Pixels()[i];
        const Color32 q = b.Pixels()[i];
        // The worst channel decides, and the limit is exclusive: with a tolerance of 2, a
        // difference of 2 passes and 3 counts.
        count +=
            std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)}) > tolerance;
    }
    return count;
}

Image RenderTest::Capture(std::string_view name) {
    Image picture = renderer.Capture();
    if (!name.empty()) {
        SaveShot(picture, name);
    }
    return picture;
}

} // namespace Testing
