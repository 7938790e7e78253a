#pragma once

#include "engine/core/Bytes.h"
#include "engine/math/Color.h"

#include <cstddef>
#include <filesystem>

namespace Engine {

/// A picture in memory: 8-bit red, green, blue and straight alpha, in rows from the bottom up.
class Image {
public:
    Image() = default;
    Image(int width, int height, Color32 fill = {});

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    bool IsEmpty() const { return mPixels.empty(); }
    bool Contains(int x, int y) const { return x >= 0 && x < mWidth && y >= 0 && y < mHeight; }

    /// (0, 0) is the bottom left pixel. The position must lie inside the picture.
    Color32& At(int x, int y) { return mPixels[IndexOf(x, y)]; }
    const Color32& At(int x, int y) const { return mPixels[IndexOf(x, y)]; }

    /// Width x height pixels without padding, four bytes each, as a graphics device takes them.
    std::span<Color32> Pixels() { return mPixels; }
    std::span<const Color32> Pixels() const { return mPixels; }
    std::span<Color32> Row(int y) { return Pixels().subspan(IndexOf(0, y), static_cast<size_t>(mWidth)); }
    std::span<const Color32> Row(int y) const { return Pixels().subspan(IndexOf(0, y), static_cast<size_t>(mWidth)); }

    void Fill(Color32 color);
    void FlipVertically();

    /// Copies `source` with its bottom left corner at (x, y), without blending. What falls outside is left out.
    void Paste(const Image& source, int x, int y);
    /// The part with its bottom left corner at (x, y); transparent where it reaches outside.
    Image Cropped(int x, int y, int width, int height) const;
    /// Each new pixel is the mean of the area that it covers, weighted by alpha.
    Image Resized(int width, int height) const;

    bool operator==(const Image&) const = default;

private:
    size_t IndexOf(int x, int y) const {
        return static_cast<size_t>(y) * static_cast<size_t>(mWidth) + static_cast<size_t>(x);
    }

    int mWidth = 0;
    int mHeight = 0;
    std::vector<Color32> mPixels;
};

/// The longest side, in pixels, of a picture that is decoded unless the caller says otherwise.
inline constexpr int kMaxImageSide = 8192;

/// The picture must not be empty. Any thread, like all functions here.
Bytes EncodePng(const Image& image);
/// `quality` runs from 1 to 100. Alpha is dropped.
Bytes EncodeJpeg(const Image& image, int quality);

/// Decodes PNG or JPEG, told apart by content. Throws DataError if it is neither, is damaged, or is too large.
Image DecodeImage(ByteSpan encoded, int maxSide = kMaxImageSide);

/// `DecodeImage` of a file; throws SystemError if that cannot be read.
Image LoadImage(const std::filesystem::path& path, int maxSide = kMaxImageSide);
/// Writes a PNG file, making missing folders. Throws SystemError.
void SavePng(const Image& image, const std::filesystem::path& path);

} // namespace Engine
