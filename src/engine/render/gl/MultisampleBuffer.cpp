/*
 * Provides a framebuffer with several samples a pixel in place of a render target, then resolves
 * it into that target. `Like` comes first, as `Resolve` reads the framebuffer it made and expects
 * a target of the same size and format.
 */
#include "engine/render/gl/MultisampleBuffer.h"

#include "engine/render/RenderTarget.h"
#include "engine/render/gl/GlTexture.h"

#include <epoxy/gl.h>

namespace Engine {

Surface MultisampleBuffer::Like(const RenderTarget& target, int samples) {
    const std::tuple layout(target.Width(), target.Height(), GlTexture::StorageOf(target.Settings().format), samples);
    // Stores the new layout and compares the old one in one step; buffers are remade only when
    // they differ.
    if (std::exchange(mLayout, layout) != layout) {
        GLint mostSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &mostSamples);
        const auto attach = [&](GLenum attachment, TextureFormat format) {
            GlObject buffer(GlObject::Kind::Renderbuffer);
            glBindRenderbuffer(GL_RENDERBUFFER, buffer.Name());
            // Asking for 8 samples where the driver offers 4 gives 4.
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, std::min(samples, mostSamples),
                                             GlTexture::StorageOf(format), target.Width(), target.Height());
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, buffer.Name());
            return buffer;
        };
        mFramebuffer = GlObject(GlObject::Kind::Framebuffer);
        // Must be bound before `attach` runs, which works on the current framebuffer.
        glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer.Name());
        mColor = attach(GL_COLOR_ATTACHMENT0, target.Settings().format);
        mDepth = attach(GL_DEPTH_STENCIL_ATTACHMENT, TextureFormat::Depth);
    }
    return {mFramebuffer.Name(), target.Width(), target.Height()};
}

void MultisampleBuffer::Resolve(RenderTarget& target) const {
    const Surface surface = Surface::WithDepth(target);
    surface.Bind();
    // Bound after the target's surface, so that the blit reads from here.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mFramebuffer.Name());
    glBlitFramebuffer(0, 0, surface.width, surface.height, 0, 0, surface.width, surface.height,
                      GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
}

} // namespace Engine
