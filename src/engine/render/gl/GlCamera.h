#pragma once

#include "engine/render/Camera.h"
#include "engine/render/gl/GlResource.h"
#include "engine/render/gl/MultisampleBuffer.h"
#include "engine/render/gl/PostProcessor.h"
#include "engine/render/gl/ShadowMap.h"

namespace Engine {

/// What a camera keeps from one frame to the next.
class GlCamera final : public GlResource {
public:
    ShadowMap shadowMap;
    MultisampleBuffer multisampleBuffer;
    PostProcessor postProcessor;

    static GlCamera& Of(Camera& camera) { return In<GlCamera>(camera.mGpu); }
};

} // namespace Engine
