/*
 * Computes simplex noise in two and three dimensions. A point is skewed onto a whole-number
 * lattice, the corners of the simplex around it are hashed to gradients, and their fading
 * contributions are summed and scaled. Both versions hash through one shared table, which `Init`
 * replaces, so the same coordinates give other values after a new seed. The table has no lock:
 * `Init` must not run while another thread samples.
 */
#include "world/generators/SimplexNoise.h"

#include "engine/math/Scalar.h"
#include "foundation/noise/ImprovedNoise.h"
#include "foundation/noise/KVRandom.h"

#include <algorithm>
#include <array>

namespace TerrainGenerators::SimplexNoise {

namespace {

using Table = std::array<uint8_t, 256>;
using Corner = std::array<int, 3>;

constexpr std::array<Corner, 12> kGradients{{{1, 1, 0},
                                             {-1, 1, 0},
                                             {1, -1, 0},
                                             {-1, -1, 0},
                                             {1, 0, 1},
                                             {-1, 0, 1},
                                             {1, 0, -1},
                                             {-1, 0, -1},
                                             {0, 1, 1},
                                             {0, -1, 1},
                                             {0, 1, -1},
                                             {0, -1, -1}}};

Table ReferenceTable() {
    Table table;
    std::ranges::copy(KVCommon::ImprovedNoise::ReferencePermutation(), table.begin());
    return table;
}

Table gTable = ReferenceTable();

uint32_t Permute(uint32_t index) {
    return gTable[index % gTable.size()];
}

/// Unlike a true floor, it also steps down from zero and from negative whole numbers.
double FastFloor(double x) {
    return Engine::TruncateToInt(x) - (x > 0 ? 0.0 : 1.0);
}

// Negative coordinates wrap modulo 2^32, a multiple of the table's 256 entries, so -1 reaches
// entry 255 and the step to 0 stays continuous.
uint32_t LatticeIndex(double coordinate) {
    return static_cast<uint32_t>(Engine::TruncateToInt(coordinate));
}

double Contribution(double radiusSquared, uint32_t hash, double x, double y, double z) {
    // A corner has no effect beyond the given radius. The fourth power lets its share fade out
    // smoothly there instead of leaving a crease.
    const double falloff = radiusSquared - x * x - y * y - z * z;
    if (falloff < 0) {
        return 0;
    }
    const Corner& gradient = kGradients[hash % kGradients.size()];
    return falloff * falloff * (falloff * falloff) * (gradient[0] * x + gradient[1] * y + gradient[2] * z);
}

/// The corners of the simplex that holds an offset, from the cell's origin to its far corner, longest axis first.
std::array<Corner, 4> SimplexCorners(double x, double y, double z) {
    // Each rank counts the axes that an axis beats. Pairing `>=` with `>` settles ties, so the
    // ranks are always 0, 1 and 2 in some order. An offset of (0.5, 0.2, 0.3) ranks as 2, 0, 1 and
    // steps through (1, 0, 0) and (1, 0, 1).
    const Corner rank{(x >= y) + (x >= z), (y > x) + (y >= z), (z > x) + (z > y)};
    return {
        {{0, 0, 0}, {rank[0] == 2, rank[1] == 2, rank[2] == 2}, {rank[0] > 0, rank[1] > 0, rank[2] > 0}, {1, 1, 1}}};
}

} // namespace

// Seed 0 selects the reference permutation. For other seeds each entry is drawn by itself, so
// values may repeat, and the land of a seed depends on this order of draws.
void Init(int32_t seed, bool legacy) {
    if (seed == 0) {
        gTable = ReferenceTable();
        return;
    }
    constexpr int kRange = 255;
    KVCommon::KVRandom random(seed);
    random.SetSeedLegacy(static_cast<uint32_t>(seed));
    for (uint8_t& entry : gTable) {
        entry = static_cast<uint8_t>(legacy ? random.NextLegacy(kRange) : random.Next(kRange));
    }
}

float GetNoise(double x, double y) {
    const double skew = (x + y) * (0.5 * (std::sqrt(3.0) - 1));
    const double unskew = (3 - std::sqrt(3.0)) / 6;
    const double i = FastFloor(x + skew);
    const double j = FastFloor(y + skew);
    const double dx = x - (i - (i + j) * unskew);
    const double dy = y - (j - (i + j) * unskew);

    // The cell is split into two triangles: the middle corner steps along x if `dx` is larger,
    // otherwise along y, also on a tie.
    const std::array<Corner, 3> corners{{{0, 0}, {dx > dy, dx <= dy}, {1, 1}}};
    double sum = 0;
    for (int n = 0; n < 3; ++n) {
        const Corner& corner = corners[n];
        const uint32_t hash = Permute(LatticeIndex(i) + corner[0] + Permute(LatticeIndex(j) + corner[1]));
        // Corner `n` lies `n` lattice steps from the origin, and each step shifts both axes back
        // by `unskew`.
        sum += Contribution(0.5, hash, dx - corner[0] + n * unskew, dy - corner[1] + n * unskew, 0);
    }
    return static_cast<float>(70 * sum);
}

float GetNoise(double x, double y, double z) {
    const double skew = (x + y + z) * (1.0 / 3);
    const double unskew = 1.0 / 6;
    const double i = FastFloor(x + skew);
    const double j = FastFloor(y + skew);
    const double k = FastFloor(z + skew);
    const double dx = x - (i - (i + j + k) * unskew);
    const double dy = y - (j - (i + j + k) * unskew);
    const double dz = z - (k - (i + j + k) * unskew);

    const std::array<Corner, 4> corners = SimplexCorners(dx, dy, dz);
    double sum = 0;
    for (int n = 0; n < 4; ++n) {
        const Corner& corner = corners[n];
        const uint32_t hash = Permute(LatticeIndex(i) + corner[0] +
                                      Permute(LatticeIndex(j) + corner[1] + Permute(LatticeIndex(k) + corner[2])));
        sum += Contribution(0.6, hash, dx - corner[0] + n * unskew, dy - corner[1] + n * unskew,
                            dz - corner[2] + n * unskew);
    }
    // The factor brings the sum to roughly -1..1, as 70 does in two dimensions.
    return static_cast<float>(32 * sum);
}

} // namespace TerrainGenerators::SimplexNoise
