#include "engine/render/gl/GlBackend.h"

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Window.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace Engine {
namespace {

constexpr float kSkyboxDiameter = 2000;
constexpr float kScreenLayerDepth = 10000;
constexpr int kCubeFaces = 6;

std::vector<Ref<Camera>> CamerasInDrawingOrder() {
    std::vector<Ref<Camera>> cameras(Camera::All().begin(), Camera::All().end());
    std::erase_if(cameras, [](const Camera* camera) { return camera->isOverlay; });

    // What is drawn into a texture may show in the window in the same frame.
    std::ranges::stable_sort(cameras, {},
                             [](const Camera* camera) { return std::pair(!camera->target, camera->depth); });
    return cameras;
}

} // namespace

void GlBackend::DropStaleResources() {
    GlObject::DeleteRetired();
    mDebugLines.DropExpired();
}

std::string GlBackend::DeviceName() const {
    return reinterpret_cast<const char*>(glGetString(GL_RENDERER));
}

void GlBackend::DrawFrame() {
    mPainter.statistics = {};
    const Color black = Color::Black();
    Surface::OfWindow().Clear(&black);
    for (const Ref<Camera>& camera : CamerasInDrawingOrder()) {
        if (camera) {
            DrawCamera(*camera, nullptr);
        }
    }
    DrawScreenLayer();
}

void GlBackend::DrawCamera(Camera& camera, Shader* replacement) {
    camera.BeforeRender.Raise();
    const Surface destination = camera.target ? Surface::WithDepth(*camera.target) : Surface::OfWindow();
    const std::vector<View> views = View::Of(camera, camera.eyes);
    DrawScene(camera, destination, views, replacement);
    DrawOverlays(camera, destination);
    camera.AfterRender.Raise();
}

void GlBackend::DrawCube(Camera& camera, RenderTarget& cube, uint32_t faceMask) {
    for (int face = 0; face < kCubeFaces; ++face) {
        if ((faceMask >> face) & 1) {
            const View view = View::OfCubeFace(camera, face);
            DrawScene(camera, Surface::WithDepth(cube, face), {&view, 1}, nullptr);
        }
    }
}

void GlBackend::DrawScene(Camera& camera, const Surface& surface, std::span<const View> views, Shader* replacement) {
    const bool withEffects = camera.sceneEffects && !camera.isOverlay;
    const ClearMode clearMode = camera.isOverlay ? ClearMode::DepthOnly : camera.clearMode;
    const Light* light = Light::For(camera.cullingMask);

    ViewUniforms uniforms = ViewUniforms::OfScene();
    if (light) {
        uniforms.SetLight(*light);
    }
    if (withEffects) {
        uniforms.SetFog(RenderSettings::Current().fog);
    }
    mList.Gather(views, camera.cullingMask, false);
    if (!camera.target && withEffects) {
        mDebugLines.AppendTo(mList.transparent);
    }

    surface.Clear(clearMode == ClearMode::DepthOnly ? nullptr : &camera.backgroundColor);
    for (const View& view : views) {
        mPainter.Begin(surface, view, uniforms);
        mPainter.Draw(mList.opaque, Pass::Scene, replacement);
        if (clearMode == ClearMode::Sky && !replacement) {
            DrawSky(surface, view, uniforms);
            mPainter.Begin(surface, view, uniforms);
        }
        mPainter.Draw(mList.transparent, Pass::Scene, replacement);
    }
}

void GlBackend::DrawSky(const Surface& surface, const View& view, const ViewUniforms& uniforms) {
    mPainter.Begin(surface, view.ForSky(), uniforms);
    if (const Material* skybox = RenderSettings::Current().skybox.get(); skybox && skybox->shader) {
        const Matrix4 placement = Matrix4::Compose(view.position, {}, Vector3::One() * kSkyboxDiameter);
        Material inside = *skybox;
        inside.cull = CullMode::Front;
        const DrawItem sphere{.geometry = {UnitMeshes::Sphere().get(), placement}, .material = &inside};
        mPainter.Draw({&sphere, 1}, Pass::Sky);
    }
    mPainter.Draw(mList.sky, Pass::Sky);
}

void GlBackend::DrawOverlays(const Camera& base, const Surface& surface) {
    for (const Ref<Camera>& overlay : std::vector(base.overlays)) {
        if (overlay && overlay->IsActiveAndEnabled()) {
            overlay->isOverlay = true;
            DrawScene(*overlay, surface, View::Of(*overlay, base.eyes), nullptr);
        }
    }
}

void GlBackend::DrawScreenLayer() {
    const Vector2 size = Screen::Size();
    mList.GatherScreenLayer(size);
    const View view{.projection = Matrix4::Orthographic(0, size.x, 0, size.y, -kScreenLayerDepth, kScreenLayerDepth)};
    mPainter.Begin(Surface::OfWindow(), view, ViewUniforms::OfScene());
    mPainter.Draw(mList.transparent, Pass::Screen);
}

} // namespace Engine
