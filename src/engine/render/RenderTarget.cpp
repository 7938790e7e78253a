/*
 * Sets up textures without pixels in memory as drawing targets, reads them back, and lends flat
 * ones from a pool.
 */
#include "engine/render/RenderTarget.h"

#include "engine/render/Renderer.h"
#include "engine/render/gl/Surface.h"

#include <vector>

namespace Engine {

RenderTarget::RenderTarget(int width, int height, TextureFormat format, Shape shape)
    : Texture(WithoutPixels(), width, height, {.format = format}), mShape(shape) {}

Image RenderTarget::ReadPixels(int face) {
    return Renderer::IsDrawing() ? Surface::Of(*this, face).ReadPixels() : Image(Width(), Height());
}

std::shared_ptr<RenderTarget> RenderTarget::Temporary(int width, int height, TextureFormat format) {
    static std::vector<std::shared_ptr<RenderTarget>> pool;
    // The pool holds one reference itself, so a count of 1 means that no borrower is left.
    const auto isFree = [](const std::shared_ptr<RenderTarget>& target) { return target.use_count() == 1; };
    for (const std::shared_ptr<RenderTarget>& target : pool) {
        if (isFree(target) && target->Width() == width && target->Height() == height &&
            target->Settings().format == format) {
            return target;
        }
    }
    // Reached when no free target fits, so the free ones go before the new one joins; lent ones
    // stay.
    std::erase_if(pool, isFree);
    return pool.emplace_back(std::make_shared<RenderTarget>(width, height, format));
}

} // namespace Engine
