/*
 * Turns a glyph's coverage bitmap into a smaller field of distances to its outline. Each coverage
 * pixel seeds two grids, one with the distance to ink and one with the distance to paper; both are
 * resolved at the centres of the field's pixels, and their difference becomes one byte. Work is
 * done in coverage pixels and squared distances until the root is taken at the end of a search.
 */
#include "engine/text/DistanceField.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// 144 / 48 gives 3 coverage pixels to a field pixel, so the margin is 6 * 3 = 18 and kFar is 18 *
// 18 = 324.
constexpr int kOversampling = Fonts::kCoveragePixelsPerEm / DistanceField::kPixelsPerEm;
constexpr int kMargin = DistanceField::kSpread * kOversampling;
constexpr float kFar = kMargin * kMargin;

/// Squared distances to a region, known at first only along its edge. They matter no farther than the margin.
class SquaredDistances {
public:
    SquaredDistances(int width, int height, float initial)
        : mWidth(width), mHeight(height), mValues(static_cast<size_t>(width * height), initial) {}

    float& At(int x, int y) { return mValues[static_cast<size_t>(y * mWidth + x)]; }

    /// The distances at the centres of the field's pixels. A squared distance splits into its two axes, so the nearest
    /// point is found down the columns first and then along the row.
    std::vector<float> Resolve() {
        std::vector<float> distances;
        std::vector<float> row(static_cast<size_t>(mWidth));
        // Samples the middle of each block of 3 by 3, at 1, 4, 7 and so on. The grid's sides are
        // multiples of 3, so this yields exactly one distance per field pixel, bottom row first.
        for (int y = kOversampling / 2; y < mHeight; y += kOversampling) {
            NearestInColumns(y, row);
            for (int x = kOversampling / 2; x < mWidth; x += kOversampling) {
                distances.push_back(std::sqrt(NearestInRow(x, row)));
            }
        }
        return distances;
    }

private:
    void NearestInColumns(int y, std::vector<float>& row) {
        std::ranges::fill(row, kFar);
        // The end can be exclusive: a step of a whole margin already costs kFar and could not
        // improve the row.
        for (int other = std::max(y - kMargin, 0); other < std::min(y + kMargin, mHeight); ++other) {
            const auto step = static_cast<float>((other - y) * (other - y));
            for (int x = 0; x < mWidth; ++x) {
                row[x] = std::min(row[x], At(x, other) + step);
            }
        }
    }

    float NearestInRow(int x, const std::vector<float>& row) const {
        float nearest = kFar;
        for (int other = std::max(x - kMargin, 0); other < std::min(x + kMargin, mWidth); ++other) {
            nearest = std::min(nearest, row[other] + static_cast<float>((other - x) * (other - x)));
        }
        return nearest;
    }

    int mWidth;
    int mHeight;
    std::vector<float> mValues;
};

// Adds the margin on both sides and rounds up to whole field pixels: 40 becomes (40 + 36 + 2) / 3
// = 26.
int FieldExtent(int coverageExtent) {
    return (coverageExtent + 2 * kMargin + kOversampling - 1) / kOversampling;
}

} // namespace

DistanceField MakeDistanceField(const GlyphCoverage& coverage) {
    if (coverage.pixels.empty()) {
        return {};
    }

    constexpr float kPixelsPerEm = Fonts::kCoveragePixelsPerEm;
    DistanceField field{.width = FieldExtent(coverage.width),
                        .height = FieldExtent(coverage.height),
                        .origin = {static_cast<float>(coverage.left - kMargin) / kPixelsPerEm,
                                   static_cast<float>(coverage.bottom - kMargin) / kPixelsPerEm}};

    // The margin round the glyph keeps these initial values and so counts as paper.
    SquaredDistances toInk(field.width * kOversampling, field.height * kOversampling, kFar);
    SquaredDistances toPaper(field.width * kOversampling, field.height * kOversampling, 0.0f);
    for (int y = 0; y < coverage.height; ++y) {
        for (int x = 0; x < coverage.width; ++x) {
            const uint8_t covered = coverage.pixels[static_cast<size_t>(y * coverage.width + x)];
            // In a partly covered pixel, the coverage tells how far the outline passes from the centre.
            const float depth = static_cast<float>(covered) / 255.0f - 0.5f;
            // 0 and 255 are told apart first, since such a pixel has no edge of its own to measure
            // from. A value of 64 has a depth of about -0.25: it is paper, with ink 0.25 away.
            toInk.At(x + kMargin, y + kMargin) = covered == 0 ? kFar : (depth < 0.0f ? depth * depth : 0.0f);
            toPaper.At(x + kMargin, y + kMargin) = covered == 255 ? kFar : (depth > 0.0f ? depth * depth : 0.0f);
        }
    }

    const std::vector<float> outside = toInk.Resolve();
    const std::vector<float> inside = toPaper.Resolve();
    for (size_t i = 0; i < outside.size(); ++i) {
        // Resolve() gives at most 18, so the ends are reached at the margin. On the outline the
        // value is 0.5, stored as 128; 9 coverage pixels outside, it is 0.25, stored as 64.
        const float value = 0.5f + 0.5f * (inside[i] - outside[i]) / kMargin;
        field.pixels.push_back(static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)));
    }
    return field;
}

} // namespace Engine
