#pragma once

#include "engine/formats/Image.h"

#include <cstdint>

namespace Engine {

class RenderTarget;

/// Something to draw into: the window, a render target or a multisample buffer. It owns nothing.
struct Surface {
    uint32_t framebuffer = 0;
    int width = 0;
    int height = 0;

    static Surface OfWindow();
    static Surface Of(RenderTarget& target, int face = 0);

    /// Also gives the target a depth buffer.
    static Surface WithDepth(RenderTarget& target, int face = 0);

    /// Makes all of it the target of drawing.
    void Bind() const;

    /// Binds it and clears its depth and stencil, and its colour too if one is given.
    void Clear(const Color* color) const;

    Image ReadPixels() const;
};

} // namespace Engine
