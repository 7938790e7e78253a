/*
 * Runs the OpenGL backend through each frame and answers for it when there is none. The
 * constructor makes the backend if a window with a handle already exists; without it, drawing
 * calls do nothing and queries return empty values. `Render` draws and raises a flag, and
 * `EndFrame` presents if that flag is up.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Application.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Window.h"
#include "engine/render/gl/GlBackend.h"

namespace Engine {

Renderer::Renderer() {
    if (const auto* window = FindDevice<Window>(); window && window->Handle()) {
        mBackend = std::make_unique<GlBackend>();
    }
}

Renderer::~Renderer() = default;

GlBackend* Renderer::Backend() {
    const auto* renderer = FindDevice<Renderer>();
    return renderer ? renderer->mBackend.get() : nullptr;
}

bool Renderer::IsDrawing() {
    return Backend() != nullptr;
}

Image Renderer::Capture() {
    if (!mBackend) {
        return {};
    }
    // Draws whatever `drawsEveryFrame` says and leaves `mHasFrameToShow` alone, so a capture by
    // itself leads to no present.
    DrawFrame();
    Image picture = Surface::OfWindow().ReadPixels();
    for (Color32& pixel : picture.Pixels()) {
        pixel.a = UINT8_MAX;
    }
    return picture;
}

void Renderer::Blit(Texture& source, RenderTarget& destination, const Material* material) {
    if (GlBackend* backend = Backend()) {
        backend->GetPainter().Cover(Surface::Of(destination), source, material);
    }
}

RenderStatistics Renderer::Statistics() const {
    return mBackend ? mBackend->GetPainter().statistics : RenderStatistics();
}

std::string Renderer::DeviceName() const {
    return mBackend ? mBackend->DeviceName() : std::string();
}

void Renderer::Render() {
    if (!mBackend) {
        return;
    }
    // Comes before the test below, so it also happens while minimized or when frames are drawn on
    // request.
    mBackend->DropStaleResources();
    if (drawsEveryFrame && !GetDevice<Window>().IsMinimized()) {
        DrawFrame();
        mHasFrameToShow = true;
    }
}

void Renderer::EndFrame() {
    // Lowers the flag while reading it, so one drawn frame is presented once.
    if (std::exchange(mHasFrameToShow, false)) {
        GetDevice<Window>().Present(RenderSettings::Current().vSyncCount);
    }
}

void Renderer::DrawFrame() {
    mBackend->DrawFrame();
    DrawingOverlay.Raise();
}

} // namespace Engine
