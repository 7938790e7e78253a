#pragma once

#include "engine/formats/Image.h"
#include "engine/render/Renderer.h"
#include "support/EngineTest.h"

#include <string_view>

namespace Testing {

/// Adds an offscreen window and a renderer that draws only when `Capture` is called.
Engine::Renderer& AddOffscreenRenderer(Engine::Application& app, int width, int height);

/// Saves the picture as `<name>.png` in the folder that BRICKVALE_SHOTS names, if it is set, for people to look at.
void SaveShot(const Engine::Image& picture, std::string_view name);

/// Whether red, green and blue are each within `tolerance` of the expected colour.
testing::AssertionResult IsColor(Engine::Color32 pixel, Engine::Color expected, float tolerance = 0.02f);

/// The number of pixels in which any channel differs by more than `tolerance` of 255.
int CountDifferences(const Engine::Image& a, const Engine::Image& b, int tolerance = 2);

/// An application that can draw without a display. Its test program must be declared with DRAWS.
class RenderTest : public EngineTest {
protected:
    explicit RenderTest(int width = 160, int height = 120) : renderer(AddOffscreenRenderer(app, width, height)) {}

    /// Draws the scene as it stands. A named picture also goes to `SaveShot`.
    Engine::Image Capture(std::string_view name = {});

    Engine::Renderer& renderer;
};

} // namespace Testing
