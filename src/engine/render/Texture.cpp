/*
 * Keeps a texture's pixels in memory and records what has changed since the last upload. Readable
 * textures hold all their bytes, and a write marks the rows that really differ. Write-only ones
 * hold no full copy and queue the written regions instead. The pixel setters end in `SetRegion`,
 * which checks bounds and size and chooses between the two ways.
 */
#include "engine/render/Texture.h"

#include "engine/core/Error.h"
#include "engine/core/Paths.h"

#include <algorithm>
#include <cstring>

namespace Engine {
namespace {

int Wrapped(int coordinate, int size, TextureWrap wrap) {
    // The remainder of a negative number is negative, hence the second step: for -1 and size 4, -1
    // + 4 = 3, the last texel. Clamping gives 0 there.
    return wrap == TextureWrap::Repeat ? (coordinate % size + size) % size : Clamp(coordinate, 0, size - 1);
}

} // namespace

Texture::Texture(WithoutPixels, int width, int height, const TextureSettings& settings)
    : mWidth(width), mHeight(height), mSettings(settings) {
    // The layers share the height equally, so 4 layers need a multiple of 4 rows; a setting of 0
    // counts as one layer.
    BV_ASSERT(width > 0 && height > 0 && height % std::max(settings.layers, 1) == 0);
}

Texture::Texture(int width, int height, const TextureSettings& settings)
    : Texture(WithoutPixels(), width, height, settings) {
    // `BytesPerPixel` tells just these two formats apart, so no other may have its pixels in
    // memory.
    BV_ASSERT(settings.format == TextureFormat::Rgba8 || settings.format == TextureFormat::R8);
    // The offset of the row after the last is the size of the whole picture; the new bytes are
    // zero.
    mBytes.resize(OffsetOf(0, height));
}

Texture::Texture(const Image& image, const TextureSettings& settings)
    : Texture(image.Width(), image.Height(), settings) {
    // An image has four bytes for each pixel, so the size check in `SetRegion` holds for `Rgba8`
    // but not for `R8`.
    SetPixels(image.Pixels());
}

std::shared_ptr<Texture> Texture::WriteOnly(int width, int height, const TextureSettings& settings) {
    BV_ASSERT(settings.format == TextureFormat::Rgba8 || settings.format == TextureFormat::R8);
    std::shared_ptr<Texture> texture(new Texture(WithoutPixels(), width, height, settings));
    texture->mWriteOnly = true;
    return texture;
}

std::shared_ptr<Texture> Texture::WriteOnly(const Image& image, const TextureSettings& settings) {
    std::shared_ptr<Texture> texture = WriteOnly(image.Width(), image.Height(), settings);
    texture->SetPixels(image.Pixels());
    return texture;
}

std::shared_ptr<Texture> Texture::Load(std::string_view assetPath, const TextureSettings& settings) {
    auto texture = std::make_shared<Texture>(LoadImage(AssetPath(assetPath)), settings);
    texture->name = assetPath;
    return texture;
}

const std::shared_ptr<Texture>& Texture::White() {
    // One texture for all callers; writing to it would change it for everyone.
    static const auto white = std::make_shared<Texture>(Image(1, 1, ToColor32(Color::White())));
    return white;
}

Color Texture::GetPixel(int x, int y) const {
    BV_ASSERT(IsReadable());
    // An `R8` texel overwrites only the first byte, so the other channels keep these values and
    // the pixel stays opaque.
    Color32 pixel{0, 0, 0, UINT8_MAX};
    const size_t offset = OffsetOf(Wrapped(x, mWidth, mSettings.wrap), Wrapped(y, mHeight, mSettings.wrap));
    std::memcpy(static_cast<void*>(&pixel), &mBytes[offset], BytesPerPixel());
    return ToColor(pixel);
}

void Texture::SetPixel(int x, int y, Color color) {
    const Color32 pixel = ToColor32(color);
    SetRegion(Wrapped(x, mWidth, mSettings.wrap), Wrapped(y, mHeight, mSettings.wrap), 1, 1,
              {reinterpret_cast<const uint8_t*>(&pixel), BytesPerPixel()});
}

std::span<const Color32> Texture::Pixels() const {
    // The bytes are viewed as `Color32` in place, which fits only four bytes per pixel.
    BV_ASSERT(IsReadable() && mSettings.format == TextureFormat::Rgba8);
    return {reinterpret_cast<const Color32*>(mBytes.data()), mBytes.size() / sizeof(Color32)};
}

void Texture::SetPixels(std::span<const Color32> pixels) {
    SetRegion(0, 0, mWidth, mHeight, {reinterpret_cast<const uint8_t*>(pixels.data()), pixels.size_bytes()});
}

void Texture::SetRegion(int x, int y, int width, int height, ByteSpan bytes) {
    BV_ASSERT((IsReadable() || mWriteOnly) && x >= 0 && y >= 0 && x + width <= mWidth && y + height <= mHeight);
    const size_t rowSize = static_cast<size_t>(width) * BytesPerPixel();
    // Rows must follow each other without padding: 3 x 2 pixels of `Rgba8` are exactly 24 bytes.
    BV_ASSERT(bytes.size() == rowSize * static_cast<size_t>(height));
    // A region without width or height passes the checks above, but has no first byte to point at
    // below.
    if (bytes.empty()) {
        return;
    }
    if (mWriteOnly) {
        // A layered texture takes one region covering everything, and no second one while that is
        // waiting.
        BV_ASSERT(mSettings.layers == 0 || (mWaitingRegions.empty() && width == mWidth && height == mHeight));
        mWaitingRegions.push_back({x, y, width, height, ToBytes(bytes)});
        return;
    }
    // Goes row by row, since source rows are `rowSize` apart but target rows lie a full texture
    // width apart.
    for (int row = 0; row < height; ++row) {
        const uint8_t* source = &bytes[static_cast<size_t>(row) * rowSize];
        uint8_t* target = &mBytes[OffsetOf(x, y + row)];

        // An upload has to wait for all drawing that reads the texture, so none is made without cause.
        if (std::memcmp(target, source, rowSize) != 0) {
            std::memcpy(target, source, rowSize);
            RowsChanged(y + row, 1);
        }
    }
}

Image Texture::ToImage() const {
    Image image(mWidth, mHeight);
    std::ranges::copy(Pixels(), image.Pixels().begin());
    return image;
}

size_t Texture::BytesPerPixel() const {
    return mSettings.format == TextureFormat::R8 ? 1 : sizeof(Color32);
}

size_t Texture::OffsetOf(int x, int y) const {
    // In an `Rgba8` texture 64 wide, (3, 2) is at (2 * 64 + 3) * 4 = 524.
    return (static_cast<size_t>(y) * static_cast<size_t>(mWidth) + static_cast<size_t>(x)) * BytesPerPixel();
}

void Texture::RowsChanged(int first, int count) {
    // The range excludes its end and is empty unless begin is below end. It grows to span every
    // change: rows 5 and 9 give 5 to 10, with the unchanged rows between. An old end survives the
    // maximum below, so emptying the range has to reset the end too.
    mChangedBegin = mChangedBegin < mChangedEnd ? std::min(mChangedBegin, first) : first;
    mChangedEnd = std::max(mChangedEnd, first + count);
}

} // namespace Engine
