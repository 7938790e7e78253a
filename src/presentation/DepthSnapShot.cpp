/*
 * Renders a camera once into a depth map at start and lets go of that map on request.
 */
#include "presentation/DepthSnapShot.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Shader.h"

using namespace Engine;

namespace Brickvale {

void DepthSnapShot::OnStart() {
    if (!depthMapCam) {
        return;
    }
    if (!depthMapCam->target) {
        depthMapCam->target = std::make_shared<RenderTarget>(shadowMapSize, shadowMapSize);
    }
    depthMap = depthMapCam->target;
    const std::shared_ptr<Shader> shader = Shader::Find(kShaderName);
    if (!shader) {
        Log::Error("[DepthSnapShot] There is no shader {}", kShaderName);
        return;
    }
    depthMapCam->Render(shader);
}

void DepthSnapShot::DoSnap() {
    if (depthMap) {
        // The camera's target is cleared only while it is still this map, so a target assigned in
        // the meantime stays in place.
        if (depthMapCam && depthMapCam->target == depthMap) {
            depthMapCam->target.reset();
        }
        depthMap.reset();
    }
}

} // namespace Brickvale
