/*
 * Draws a frame with OpenGL: first the cameras, each followed by its overlays, then the screen
 * layer on top. DrawCamera sends a camera either straight to DrawScene or through DrawProcessed,
 * which draws the scene into a buffer and runs the post effects on the way to the destination.
 * DrawScene gathers, updates shadows, clears and then draws each view. All of them share one draw
 * list, which each gathering empties, so its items serve only the scene being drawn.
 */
#include "engine/render/gl/GlBackend.h"

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Window.h"
#include "engine/render/gl/GlCamera.h"
#include "engine/render/gl/GlMeshPool.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlTexture.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace Engine {
namespace {

constexpr float kSkyboxDiameter = 2000;
constexpr float kScreenLayerDepth = 10000;
constexpr int kCubeFaces = 6;
constexpr float kSmallestRenderScale = 0.1f;
constexpr float kLargestRenderScale = 2;

// Returns a copy, so changes to the list of cameras do not disturb a frame under way. Overlays are
// left out because their base camera draws them. False sorts before true, so a texture camera of
// depth 5 comes before a window camera of depth -1.
std::vector<Ref<Camera>> CamerasInDrawingOrder() {
    std::vector<Ref<Camera>> cameras(Camera::All().begin(), Camera::All().end());
    std::erase_if(cameras, [](const Camera* camera) { return camera->isOverlay; });

    // What is drawn into a texture may show in the window in the same frame.
    std::ranges::stable_sort(cameras, {},
                             [](const Camera* camera) { return std::pair(!camera->target, camera->depth); });
    return cameras;
}

PipelineSettings Pipeline() {
    const std::shared_ptr<PipelineSettings>& pipeline = RenderSettings::Current().pipeline;
    return pipeline ? *pipeline : PipelineSettings();
}

/// Render scale and MSAA apply only to the window.
PipelineSettings PipelineFor(const Camera& camera) {
    return camera.target ? PipelineSettings() : Pipeline();
}

int Scaled(int pixels, float renderScale) {
    // The result is at least one pixel: 1280 at scale 0.5 gives 640, at scale 3 it is held to
    // 2560, and 4 at scale 0.1 rounds to 0 and becomes 1.
    return std::max(
        RoundToInt(static_cast<float>(pixels) * Clamp(renderScale, kSmallestRenderScale, kLargestRenderScale)), 1);
}

bool CastsShadows(const Light* light) {
    return light && light->shadows != LightShadows::None && light->intensity > 0 && RenderSettings::Current().shadows &&
           Pipeline().shadowDistance > 0;
}

void BindReflections() {
    if (const std::shared_ptr<RenderTarget>& cube = RenderSettings::Current().reflections) {
        GlTexture::Of(*cube).Bind(GlProgram::kReflectionsUnit);
    } else {
        // Unbinds the cube of an earlier scene, which shaders would otherwise go on reading.
        glActiveTexture(GL_TEXTURE0 + GlProgram::kReflectionsUnit);
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    }
}

} // namespace

void GlBackend::DropStaleResources() {
    GlObject::DeleteRetired();
    GlProgram::ReleaseCompiler();
    mDebugLines.DropExpired();
}

std::string GlBackend::DeviceName() const {
    return reinterpret_cast<const char*>(glGetString(GL_RENDERER));
}

void GlBackend::DrawFrame() {
    mPainter.statistics = {};
    const std::vector<Ref<Camera>> cameras = CamerasInDrawingOrder();
    const auto fillsWindow = [](const Camera* camera) {
        return !camera->target && camera->clearMode != ClearMode::DepthOnly;
    };
    // A depth-only camera clears no colour, so without another camera on the window the last
    // contents would show through.
    if (std::ranges::none_of(cameras, fillsWindow)) {
        const Color black = Color::Black();
        Surface::OfWindow().Clear(&black);
    }
    for (const Ref<Camera>& camera : cameras) {
        if (camera) {
            DrawCamera(*camera, nullptr);
        }
    }
    DrawScreenLayer();
    GlMeshPool::ReleaseUnused();
}

void GlBackend::DrawCamera(Camera& camera, Shader* replacement) {
    // Raised before the camera's target and settings are read, so what a listener changes counts
    // in this frame.
    camera.BeforeRender.Raise();
    const Surface destination = camera.target ? Surface::WithDepth(*camera.target) : Surface::OfWindow();
    const PipelineSettings pipeline = PipelineFor(camera);
    const bool altered =
        PostEffects::Of(camera).Any() || camera.imageEffect || pipeline.renderScale != 1 || pipeline.msaaSamples > 1;
    // A depth-only camera adds to the picture already in the destination, which a separate buffer
    // would not hold, so it is drawn there directly.
    if (altered && camera.clearMode != ClearMode::DepthOnly && !replacement) {
        DrawProcessed(camera, destination);
    } else {
        DrawScene(camera, destination, View::Of(camera, camera.eyes), replacement);
    }
    DrawOverlays(camera, destination);
    camera.AfterRender.Raise();
}

void GlBackend::DrawProcessed(Camera& camera, const Surface& destination) {
    const PostEffects effects = PostEffects::Of(camera);
    const PipelineSettings pipeline = PipelineFor(camera);
    MultisampleBuffer& multisampleBuffer = GlCamera::Of(camera).multisampleBuffer;
    PostProcessor& post = GlCamera::Of(camera).postProcessor;
    RenderTarget& scene = post.SceneBuffer(Scaled(destination.width, pipeline.renderScale),
                                           Scaled(destination.height, pipeline.renderScale), effects);

    std::vector<View> views = View::Of(camera, camera.eyes);
    // Copied before the jitter, because the post effects are given the view without it.
    const View steadyView = views.front();
    if (effects.antiAliasing == AntiAliasing::TemporalAntiAliasing) {
        post.Jitter(views.front());
    }
    if (pipeline.msaaSamples > 1) {
        DrawScene(camera, multisampleBuffer.Like(scene, pipeline.msaaSamples), views, nullptr);
        multisampleBuffer.Resolve(scene);
    } else {
        DrawScene(camera, Surface::WithDepth(scene), views, nullptr);
    }

    if (!camera.imageEffect) {
        post.Run(mPainter, effects, steadyView, destination);
        return;
    }
    // The callback gets the finished picture in spare buffer 0, and what it leaves in buffer 1 is
    // copied to the destination.
    post.Run(mPainter, effects, steadyView, Surface::Of(post.SpareBuffer(0)));
    camera.imageEffect(post.SpareBuffer(0), post.SpareBuffer(1));
    mPainter.Cover(destination, post.SpareBuffer(1), nullptr);
}

void GlBackend::DrawCube(Camera& camera, RenderTarget& cube, uint32_t faceMask) {
    for (int face = 0; face < kCubeFaces; ++face) {
        // Bit n stands for face n: a mask of 5 draws faces 0 and 2, and bits above 5 are ignored.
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
    const bool withShadows = withEffects && !replacement && CastsShadows(light);
    // Has to precede the shadow map, which draws the casters gathered here, and the debug lines,
    // since gathering empties the lists.
    mList.Gather(views, camera.cullingMask, withShadows, withEffects && !replacement ? camera.occluder.Get() : nullptr);
    if (withShadows) {
        GlCamera::Of(camera).shadowMap.Update(mPainter, *light, views.front().position, mList.shadowCasters, Pipeline(),
                                              uniforms);
    }
    if (!camera.target && withEffects) {
        mDebugLines.AppendTo(mList.transparent);
    }

    // With nothing to draw, the destination keeps its depth too.
    if (clearMode == ClearMode::DepthOnly && mList.opaque.empty() && mList.transparent.empty()) {
        return;
    }
    BindReflections();
    // Done once for all views, since they share the surface and a clear for the second eye would
    // wipe the first.
    surface.Clear(clearMode == ClearMode::DepthOnly ? nullptr : &camera.backgroundColor);
    for (const View& view : views) {
        mPainter.Begin(surface, view, uniforms);
        mPainter.Draw(mList.opaque, Pass::Scene, replacement);
        if (clearMode == ClearMode::Sky && !replacement) {
            DrawSky(surface, view, uniforms);
            // DrawSky leaves the painter on the sky's view, so the scene's view is set again for
            // the transparent items, which blend over the sky.
            mPainter.Begin(surface, view, uniforms);
        }
        mPainter.Draw(mList.transparent, Pass::Scene, replacement);
    }
}

void GlBackend::DrawSky(const Surface& surface, const View& view, const ViewUniforms& uniforms) {
    mPainter.Begin(surface, view.ForSky(), uniforms);
    if (const Material* skybox = RenderSettings::Current().skybox.get(); skybox && skybox->shader) {
        const Matrix4 placement = Matrix4::Compose(view.position, {}, Vector3::One() * kSkyboxDiameter);
        // The eye is inside the sphere and sees its back faces, so front faces are culled. The
        // change is made on a copy to leave the shared material as it is.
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
            // Set before drawing, as DrawScene then clears only depth and leaves out fog, shadows
            // and debug lines.
            overlay->isOverlay = true;
            DrawScene(*overlay, surface, View::Of(*overlay, base.eyes), nullptr);
        }
    }
}

void GlBackend::DrawScreenLayer() {
    const Vector2 size = Screen::Size();
    mList.GatherScreenLayer(size);
    // One unit is one pixel, with the origin at the bottom left: in a window 1280 wide, x = 640
    // lands in the middle.
    const View view{.projection = Matrix4::Orthographic(0, size.x, 0, size.y, -kScreenLayerDepth, kScreenLayerDepth)};
    mPainter.Begin(Surface::OfWindow(), view, ViewUniforms::OfScene());
    mPainter.Draw(mList.transparent, Pass::Screen);
}

} // namespace Engine
