#pragma once

#include "engine/render/gl/DebugLines.h"
#include "engine/render/gl/DrawList.h"
#include "engine/render/gl/Painter.h"

#include <string>

namespace Engine {

class Camera;

/// Draws cameras with OpenGL. The window's context must exist for as long as it does.
class GlBackend {
public:
    /// All enabled cameras, then the screen layer. Leaves the window bound.
    void DrawFrame();

    void DrawCamera(Camera& camera, Shader* replacement);
    void DrawCube(Camera& camera, RenderTarget& cube, uint32_t faceMask);

    /// Once a frame.
    void DropStaleResources();

    Painter& GetPainter() { return mPainter; }
    DebugLines& GetDebugLines() { return mDebugLines; }
    std::string DeviceName() const;

private:
    /// Draws the scene into a buffer, and that through the camera's effects to `destination`.
    void DrawProcessed(Camera& camera, const Surface& destination);
    void DrawScene(Camera& camera, const Surface& surface, std::span<const View> views, Shader* replacement);
    void DrawSky(const Surface& surface, const View& view, const ViewUniforms& uniforms);
    void DrawOverlays(const Camera& base, const Surface& surface);
    void DrawScreenLayer();

    Painter mPainter;
    DrawList mList;
    DebugLines mDebugLines;
};

} // namespace Engine
