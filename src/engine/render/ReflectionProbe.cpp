/*
 * Fills a cube map with the node's surroundings, or takes one drawn elsewhere, and publishes it in
 * the current `RenderSettings`, where the latest probe to do either replaces the one before.
 */
#include "engine/render/ReflectionProbe.h"

#include "engine/core/Error.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTarget.h"

namespace Engine {

void ReflectionProbe::Render() {
    if (!mCamera) {
        mCamera = GetNode().AddComponent<Camera>();
        // The renderer's own frame would draw an enabled camera; this one draws through
        // `RenderCube` alone.
        mCamera->SetEnabled(false);
        mCube = std::make_shared<RenderTarget>(resolution, resolution, TextureFormat::Rgba8, RenderTarget::Shape::Cube);
    }
    // A cube map cannot be read while it is drawn.
    RenderSettings::Current().reflections = nullptr;
    mCamera->cullingMask = cullingMask;
    mCamera->RenderCube(*mCube);
    RenderSettings::Current().reflections = mCube;
}

void ReflectionProbe::SetCustomBakedTexture(std::shared_ptr<RenderTarget> cube) {
    if (cube) {
        BV_ASSERT(cube->IsCube());
        mCube = std::move(cube);
        RenderSettings::Current().reflections = mCube;
    }
}

} // namespace Engine
