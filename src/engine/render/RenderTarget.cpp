#include "engine/render/RenderTarget.h"

#include "engine/render/Renderer.h"
#include "engine/render/gl/Surface.h"

namespace Engine {

RenderTarget::RenderTarget(int width, int height, TextureFormat format, Shape shape)
    : Texture(WithoutPixels(), width, height, {.format = format}), mShape(shape) {}

Image RenderTarget::ReadPixels(int face) {
    return Renderer::IsDrawing() ? Surface::Of(*this, face).ReadPixels() : Image(Width(), Height());
}

} // namespace Engine
