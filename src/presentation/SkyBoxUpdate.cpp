/*
 * Keeps one cube target filled from the sky camera and passes it on after each late update.
 * Enabling asks for all six faces, so the one-face mode starts from a complete picture. Later
 * updates choose the faces by comparing the sky's hour with the one stored in `lastTime`.
 */
#include "presentation/SkyBoxUpdate.h"

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ReflectionProbe.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTarget.h"
#include "presentation/Sky.h"

#include <cmath>

using namespace Engine;

namespace Brickvale {
namespace {

constexpr uint32_t kAllFaces = 0x3F;
constexpr int64_t kFaces = 6;

} // namespace

void SkyBoxUpdate::OnCreate() {
    skyInstance = GetNode().GetComponent<Sky>();
    lastTime = skyInstance ? skyInstance->HorizonTime() : 0;
}

void SkyBoxUpdate::OnEnable() {
    rt = std::make_shared<RenderTarget>(Resolution, Resolution, TextureFormat::Rgba8, RenderTarget::Shape::Cube);
    Draw(kAllFaces);
}

uint32_t SkyBoxUpdate::FacesToDraw() const {
    const double now = skyInstance ? skyInstance->HorizonTime() : lastTime;
    if (oneFacePerFrame && std::abs(now - lastTime) < 1) {
        // Frame 8 gives 8 % 6 = 2 and so the mask 4; six frames in a row refresh the whole cube.
        return 1u << static_cast<uint32_t>(Time::FrameCount() % kFaces);
    }
    return kAllFaces;
}

void SkyBoxUpdate::OnLateUpdate() {
    Draw(FacesToDraw());
    if (skyBox) {
        skyBox->SetTexture("_Tex", rt);
    }
    // Must follow `FacesToDraw`, which would otherwise compare the hour with itself and miss a
    // jump in time.
    lastTime = skyInstance ? skyInstance->HorizonTime() : lastTime;
    if (rp) {
        rp->SetCustomBakedTexture(rt);
    }
}

void SkyBoxUpdate::Draw(uint32_t faceMask) {
    mDrawnFaces = faceMask;
    if (!skyCam) {
        return;
    }
    // A cube map cannot be read while it is drawn.
    std::shared_ptr<RenderTarget>& reflections = RenderSettings::Current().reflections;
    const bool mirrored = reflections == rt;
    if (mirrored) {
        reflections = nullptr;
    }
    skyCam->RenderCube(*rt, faceMask);
    if (mirrored) {
        reflections = rt;
    }
}

} // namespace Brickvale
