#pragma once

#include "engine/core/Device.h"
#include "engine/core/Event.h"
#include "engine/formats/Image.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Engine {

class GlBackend;
class Material;
class RenderTarget;
class Texture;

/// What one frame drew, over all cameras and shadow maps.
struct RenderStatistics {
    size_t drawCalls = 0;
    size_t triangles = 0;
    size_t shadowTriangles = 0;
};

/// Draws the enabled cameras and the screen layer into the `Window`, once a frame. Add it after the window; without
/// one that can be drawn to, it does nothing. Every other class of this folder also works without a `Renderer`.
class Renderer final : public Device {
public:
    /// Raised when the frame is complete and the window is the target, for the developer GUI.
    Event<> DrawingOverlay;

    /// False draws only when asked to, as by `Capture`, so that a test can step through many frames quickly.
    bool drawsEveryFrame = true;

    Renderer();
    ~Renderer() override;

    /// Whether the application has a renderer that really draws.
    static bool IsDrawing();

    /// Draws the scene as it stands and returns the window's picture. Empty when nothing can draw.
    Image Capture();

    /// Covers `destination` with `source`, through `material` if there is one: `source` is then its "_MainTex", and its
    /// shader includes "FullScreen.glsl".
    static void Blit(Texture& source, RenderTarget& destination, const Material* material = nullptr);

    /// Of the last frame drawn.
    RenderStatistics Statistics() const;

    /// The graphics driver's name for the device, or empty.
    std::string DeviceName() const;

    /// For the engine's own use; null when nothing can draw.
    static GlBackend* Backend();

    void Render() override;
    void EndFrame() override;

private:
    void DrawFrame();

    std::unique_ptr<GlBackend> mBackend;
    bool mHasFrameToShow = false;
};

} // namespace Engine
