#pragma once

#include "engine/formats/Image.h"
#include "engine/render/Texture.h"

#include <memory>

namespace Engine {

/// A texture that cameras draw into. Main thread only.
class RenderTarget final : public Texture {
public:
    enum class Shape : uint8_t { Flat, Cube };

    /// A cube's faces are square, in the order +x, -x, +y, -y, +z, -z.
    RenderTarget(int width, int height, TextureFormat format = TextureFormat::Rgba8, Shape shape = Shape::Flat);

    bool IsCube() const { return mShape == Shape::Cube; }

    /// A flat target that nobody else holds, for use within a frame; dropping it hands it back. Free targets of other
    /// sizes are let go whenever a new one must be made. Main thread only.
    static std::shared_ptr<RenderTarget> Temporary(int width, int height, TextureFormat format = TextureFormat::Rgba8);

    /// Waits for the drawing and returns it. Transparent black when nothing can draw (see `Renderer::IsDrawing`).
    Image ReadPixels(int face = 0);

private:
    Shape mShape;
};

} // namespace Engine
