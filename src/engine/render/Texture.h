#pragma once

#include "engine/core/Bytes.h"
#include "engine/formats/Image.h"
#include "engine/math/Color.h"
#include "engine/render/GpuResource.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class TextureFormat : uint8_t {
    Rgba8,
    R8,    ///< One byte a pixel, which shaders read as red.
    Hdr,   ///< Render targets only: 16-bit floats, for colours above 1.
    Float, ///< Render targets only: four 32-bit floats.
    Depth  ///< The depth buffers of render targets.
};

enum class TextureFilter : uint8_t {
    Point,    ///< Square pixels from the nearest mip level: the cheapest.
    Crisp,    ///< Square pixels, blended between mip levels.
    Bilinear, ///< Smooth within the nearest mip level.
    Trilinear
};

enum class TextureWrap : uint8_t { Repeat, Clamp };

struct TextureSettings {
    static constexpr int kAllMipLevels = -1;

    TextureFilter filter = TextureFilter::Bilinear;
    TextureWrap wrap = TextureWrap::Clamp;

    /// Counts the full-size level. An atlas stops before its tiles run into each other.
    int mipLevels = 1;

    TextureFormat format = TextureFormat::Rgba8;

    /// Above 0, shaders see a `sampler2DArray`: the picture is a strip of this many equal layers, layer 0 at the
    /// bottom.
    int layers = 0;

    bool operator==(const TextureSettings&) const = default;
};

/// A picture that shaders can read; row 0 is the bottom. Changed rows reach the GPU when it is next drawn.
class Texture {
public:
    std::string name;

    /// Starts transparent black.
    Texture(int width, int height, const TextureSettings& settings = {});
    explicit Texture(const Image& image, const TextureSettings& settings = {});
    virtual ~Texture() = default;

    /// Starts transparent black and keeps no copy of its pixels: what `SetRegion` is given goes to the GPU when the
    /// texture is next drawn, and is then let go. Such a texture is not readable. For large pictures that are only
    /// added to, such as an atlas of glyphs. `Rgba8` or `R8`, without layers.
    static std::shared_ptr<Texture> WriteOnly(int width, int height, const TextureSettings& settings = {});

    /// A write-only texture that holds `image` until it is first drawn, for pictures that nothing reads back. It may
    /// have layers, and then takes no further regions.
    static std::shared_ptr<Texture> WriteOnly(const Image& image, const TextureSettings& settings = {});

    /// Reads a picture below the asset folder ("textures/sun.png"). Throws as `LoadImage` does.
    static std::shared_ptr<Texture> Load(std::string_view assetPath, const TextureSettings& settings = {});

    /// What a shader reads from a texture property that was never set.
    static const std::shared_ptr<Texture>& White();

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }

    const TextureSettings& Settings() const { return mSettings; }
    void SetFilter(TextureFilter filter) { mSettings.filter = filter; }

    /// False for render targets, whose pixels exist only on the GPU. The functions below need a readable texture.
    bool IsReadable() const { return !mBytes.empty(); }

    /// Coordinates outside the texture follow its wrap mode.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color color);

    /// All pixels, row by row. `Rgba8` only.
    std::span<const Color32> Pixels() const;
    void SetPixels(std::span<const Color32> pixels);

    /// Replaces a rectangle that lies inside the texture by tightly packed rows in the texture's format. The one
    /// function that a write-only texture takes.
    void SetRegion(int x, int y, int width, int height, ByteSpan bytes);

    Image ToImage() const;

protected:
    struct WithoutPixels {};
    Texture(WithoutPixels, int width, int height, const TextureSettings& settings);

private:
    friend class GlTexture;

    /// Pixels of a write-only texture on their way to the GPU.
    struct WaitingRegion {
        int x;
        int y;
        int width;
        int height;
        Bytes bytes;
    };

    size_t BytesPerPixel() const;
    size_t OffsetOf(int x, int y) const;
    void RowsChanged(int first, int count);

    int mWidth;
    int mHeight;
    TextureSettings mSettings;
    Bytes mBytes;
    int mChangedBegin = 0;
    int mChangedEnd = 0;
    bool mWriteOnly = false;
    std::vector<WaitingRegion> mWaitingRegions;
    GpuSlot mGpu;
};

} // namespace Engine
