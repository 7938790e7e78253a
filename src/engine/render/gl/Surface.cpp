/*
 * Binds, clears and reads framebuffers by their OpenGL name and size, which are looked up when the
 * surface is made from the window or a render target.
 */
#include "engine/render/gl/Surface.h"

#include "engine/render/RenderTarget.h"
#include "engine/render/Window.h"
#include "engine/render/gl/GlTexture.h"

#include <epoxy/gl.h>

namespace Engine {

Surface Surface::OfWindow() {
    return {0, Screen::Width(), Screen::Height()};
}

Surface Surface::Of(RenderTarget& target, int face) {
    return {GlTexture::Of(target).Framebuffer(face), target.Width(), target.Height()};
}

Surface Surface::WithDepth(RenderTarget& target, int face) {
    GlTexture::Of(target).Depth();
    return Of(target, face);
}

void Surface::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
}

void Surface::Clear(const Color* color) const {
    Bind();
    // glClear obeys the write masks, so a mask left off by earlier drawing would keep old depth or
    // colour. They stay on afterwards.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (color) {
        glClearColor(color->r, color->g, color->b, color->a);
    }
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | (color ? GL_COLOR_BUFFER_BIT : 0));
}

Image Surface::ReadPixels() const {
    Image image(width, height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    // Rows come from the bottom up, four bytes to a pixel.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.Pixels().data());
    return image;
}

} // namespace Engine
