/*
 * Computes 3D gradient noise in float or double. Each coordinate is split into a lattice cell, a
 * place within it and a fade weight. The cells are hashed through the permutation to choose a
 * direction for each of the eight surrounding corners, and the eight dot products are blended
 * along x, then y, then z. There is no mutable state, so a result depends on the coordinates
 * alone.
 */
#include "foundation/noise/ImprovedNoise.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace KVCommon::ImprovedNoise {

namespace {

/// The permutation published with the algorithm.
constexpr std::array<uint8_t, 256> kPermutation = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

int Permute(int index) {
    // The mask also wraps negative indices: -1 becomes 255, and 256 becomes 0.
    return kPermutation[index & 255];
}

/// The dot product with one of the twelve directions to a cube's edges.
template <typename Real>
Real Gradient(int hash, Real x, Real y, Real z) {
    // Sixteen codes cover twelve directions, so 12 to 15 repeat four of the others. Hash 5 takes x
    // and z and negates the first, which gives -x + z.
    const int h = hash & 15;
    const Real first = h < 8 ? x : y;
    const Real second = h < 4 ? y : (h == 12 || h == 14 ? x : z);
    return ((h & 1) != 0 ? -first : first) + ((h & 2) != 0 ? -second : second);
}

template <typename Real>
struct Axis {
    explicit Axis(Real value) : fraction(value - std::floor(value)) {
        // Reducing by 256 before the cast keeps huge coordinates within int. A NaN or infinity has
        // no int value and gets cell 0. At -0.25 the cell is -1 and the fraction 0.75.
        cell = std::isfinite(value) ? static_cast<int>(std::fmod(std::floor(value), Real{256})) : 0;
        // Slope and curvature are zero at both ends, so neighbouring cells join smoothly.
        fade = fraction * fraction * fraction * (fraction * (fraction * 6 - 15) + 10);
    }

    Real Blend(Real low, Real high) const { return low + fade * (high - low); }

    Real fraction;
    Real fade;
    int cell;
};

template <typename Real>
Real Sample(Axis<Real> x, Axis<Real> y, Axis<Real> z) {
    const auto corner = [&](int dx, int dy, int dz) {
        const int hash = Permute(Permute(Permute(x.cell + dx) + y.cell + dy) + z.cell + dz);
        return Gradient<Real>(hash, x.fraction - dx, y.fraction - dy, z.fraction - dz);
    };
    const auto face = [&](int dz) {
        return y.Blend(x.Blend(corner(0, 0, dz), corner(1, 0, dz)), x.Blend(corner(0, 1, dz), corner(1, 1, dz)));
    };
    return z.Blend(face(0), face(1));
}

} // namespace

std::span<const uint8_t, 256> ReferencePermutation() {
    return kPermutation;
}

double Noise3(double x, double y, double z) {
    return Sample(Axis(x), Axis(y), Axis(z));
}

float Noise3(float x, float y, float z) {
    return Sample(Axis(x), Axis(y), Axis(z));
}

} // namespace KVCommon::ImprovedNoise
