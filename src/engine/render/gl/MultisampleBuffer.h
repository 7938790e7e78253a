#pragma once

#include "engine/render/gl/GlObject.h"
#include "engine/render/gl/Surface.h"

#include <tuple>

namespace Engine {

class RenderTarget;

/// Stands in for a render target while the scene is drawn with several samples a pixel.
class MultisampleBuffer {
public:
    /// A surface of the target's size and format.
    Surface Like(const RenderTarget& target, int samples);

    /// Averages the samples into the target, depth included.
    void Resolve(RenderTarget& target) const;

private:
    GlObject mFramebuffer;
    GlObject mColor;
    GlObject mDepth;
    std::tuple<int, int, uint32_t, int> mLayout;
};

} // namespace Engine
