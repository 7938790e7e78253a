#include "engine/formats/Image.h"

#include "engine/core/Error.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

static_assert(sizeof(Color32) == 4);

/// The stretch of source pixels along one axis that a pixel of a resized picture covers.
class Footprint {
public:
    Footprint(int index, int newSize, int oldSize)
        : mFrom(static_cast<double>(index) * oldSize / newSize),
          mTo(static_cast<double>(index + 1) * oldSize / newSize) {}

    int First() const { return static_cast<int>(mFrom); }
    int End() const { return static_cast<int>(std::ceil(mTo)); }
    double Length() const { return mTo - mFrom; }
    double Overlap(int pixel) const { return std::min(mTo, pixel + 1.0) - std::max<double>(mFrom, pixel); }

private:
    double mFrom;
    double mTo;
};

Color32 MeanOver(const Image& image, const Footprint& columns, const Footprint& rows) {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    double alpha = 0.0;
    for (int y = rows.First(); y < rows.End(); ++y) {
        for (int x = columns.First(); x < columns.End(); ++x) {
            const Color32 pixel = image.At(x, y);
            const double weight = rows.Overlap(y) * columns.Overlap(x) * pixel.a;
            red += weight * pixel.r;
            green += weight * pixel.g;
            blue += weight * pixel.b;
            alpha += weight;
        }
    }
    if (alpha == 0.0) {
        return {};
    }
    const auto toByte = [](double level) { return static_cast<uint8_t>(std::lround(level)); };
    return {toByte(red / alpha), toByte(green / alpha), toByte(blue / alpha),
            toByte(alpha / (rows.Length() * columns.Length()))};
}

} // namespace

Image::Image(int width, int height, Color32 fill) : mWidth(width), mHeight(height) {
    BV_ASSERT(width >= 0 && height >= 0);
    mPixels.assign(IndexOf(0, height), fill);
}

void Image::Fill(Color32 color) {
    std::ranges::fill(mPixels, color);
}

void Image::FlipVertically() {
    for (int y = 0; y < mHeight / 2; ++y) {
        std::ranges::swap_ranges(Row(y), Row(mHeight - 1 - y));
    }
}

void Image::Paste(const Image& source, int x, int y) {
    const int left = std::max(x, 0);
    const int columns = std::min(x + source.Width(), mWidth) - left;
    if (columns <= 0) {
        return;
    }
    for (int row = std::max(y, 0); row < std::min(y + source.Height(), mHeight); ++row) {
        std::copy_n(&source.At(left - x, row - y), columns, &At(left, row));
    }
}

Image Image::Cropped(int x, int y, int width, int height) const {
    Image part(width, height);
    part.Paste(*this, -x, -y);
    return part;
}

Image Image::Resized(int width, int height) const {
    Image resized(width, height);
    for (int y = 0; y < height; ++y) {
        const Footprint rows(y, height, mHeight);
        for (int x = 0; x < width; ++x) {
            resized.At(x, y) = MeanOver(*this, Footprint(x, width, mWidth), rows);
        }
    }
    return resized;
}

} // namespace Engine
