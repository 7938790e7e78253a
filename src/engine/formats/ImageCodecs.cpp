#include "engine/core/Error.h"
#include "engine/formats/Files.h"
#include "engine/formats/Image.h"

#include <fmt/format.h>
#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <array>
#include <memory>

namespace Engine {
namespace {

constexpr std::array<uint8_t, 4> kPngSignature = {0x89, 'P', 'N', 'G'};
constexpr std::array<uint8_t, 2> kJpegSignature = {0xFF, 0xD8};

/// No picture holds more pixels than this per byte of its file: a one-bit PNG at DEFLATE's best ratio.
constexpr uint64_t kMaxPixelsPerByte = 8 * 1032;

using JpegCodec = std::unique_ptr<void, decltype(&tjDestroy)>;

bool StartsWith(ByteSpan bytes, ByteSpan signature) {
    return bytes.size() >= signature.size() && std::ranges::equal(bytes.first(signature.size()), signature);
}

/// Room for the picture that a file's header announces, if that is allowed and the file could really hold it.
Image AllocateAnnounced(int64_t width, int64_t height, ByteSpan encoded, int maxSide) {
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide) {
        throw DataError(fmt::format("A picture of {} x {} pixels is not accepted.", width, height));
    }
    if (static_cast<uint64_t>(width * height) > encoded.size() * kMaxPixelsPerByte) {
        throw DataError("The picture is cut short.");
    }
    return {static_cast<int>(width), static_cast<int>(height)};
}

/// Negative, since files start with the top row.
png_int_32 PngRowStride(const Image& image) {
    return -image.Width() * static_cast<png_int_32>(sizeof(Color32));
}

Image DecodePng(ByteSpan encoded, int maxSide) {
    png_image png{.version = PNG_IMAGE_VERSION};
    const std::unique_ptr<png_image, decltype(&png_image_free)> cleanUp(&png, png_image_free);
    if (png_image_begin_read_from_memory(&png, encoded.data(), encoded.size())) {
        Image image = AllocateAnnounced(png.width, png.height, encoded, maxSide);
        png.format = PNG_FORMAT_RGBA;
        png.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
        if (png_image_finish_read(&png, nullptr, image.Pixels().data(), PngRowStride(image), nullptr)) {
            return image;
        }
    }
    throw DataError(fmt::format("Bad PNG picture: {}", png.message));
}

Image DecodeJpeg(ByteSpan encoded, int maxSide) {
    const JpegCodec codec(tjInitDecompress(), tjDestroy);
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colorSpace = 0;
    if (tjDecompressHeader3(codec.get(), encoded.data(), encoded.size(), &width, &height, &subsampling, &colorSpace) ==
        0) {
        Image image = AllocateAnnounced(width, height, encoded, maxSide);
        auto* pixels = reinterpret_cast<uint8_t*>(image.Pixels().data());
        constexpr int kFlags = TJFLAG_BOTTOMUP | TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
        if (tjDecompress2(codec.get(), encoded.data(), encoded.size(), pixels, width, 0, height, TJPF_RGBA, kFlags) ==
            0) {
            return image;
        }
    }
    throw DataError(fmt::format("Bad JPEG picture: {}", tjGetErrorStr2(codec.get())));
}

} // namespace

Bytes EncodePng(const Image& image) {
    BV_ASSERT(!image.IsEmpty());
    png_image png{.version = PNG_IMAGE_VERSION,
                  .width = static_cast<png_uint_32>(image.Width()),
                  .height = static_cast<png_uint_32>(image.Height()),
                  .format = PNG_FORMAT_RGBA};
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
    Bytes encoded(size);
    if (!png_image_write_to_memory(&png, encoded.data(), &size, 0, image.Pixels().data(), PngRowStride(image),
                                   nullptr)) {
        throw SystemError(fmt::format("Could not encode a PNG picture: {}", png.message));
    }
    return ToBytes(ByteSpan(encoded).first(size));
}

Bytes EncodeJpeg(const Image& image, int quality) {
    BV_ASSERT(!image.IsEmpty());
    const JpegCodec codec(tjInitCompress(), tjDestroy);
    unsigned long size = tjBufSize(image.Width(), image.Height(), TJSAMP_420);
    Bytes encoded(size);
    uint8_t* target = encoded.data();
    const auto* pixels = reinterpret_cast<const uint8_t*>(image.Pixels().data());
    if (tjCompress2(codec.get(), pixels, image.Width(), 0, image.Height(), TJPF_RGBA, &target, &size, TJSAMP_420,
                    std::clamp(quality, 1, 100), TJFLAG_BOTTOMUP | TJFLAG_NOREALLOC) != 0) {
        throw SystemError(fmt::format("Could not encode a JPEG picture: {}", tjGetErrorStr2(codec.get())));
    }
    return ToBytes(ByteSpan(encoded).first(size));
}

Image DecodeImage(ByteSpan encoded, int maxSide) {
    if (StartsWith(encoded, kPngSignature)) {
        return DecodePng(encoded, maxSide);
    }
    if (StartsWith(encoded, kJpegSignature)) {
        return DecodeJpeg(encoded, maxSide);
    }
    throw DataError("The picture is neither PNG nor JPEG.");
}

Image LoadImage(const std::filesystem::path& path, int maxSide) {
    return DecodeImage(ReadFile(path), maxSide);
}

void SavePng(const Image& image, const std::filesystem::path& path) {
    ReplaceFile(path, EncodePng(image));
}

} // namespace Engine
