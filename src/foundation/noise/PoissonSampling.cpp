/*
 * Scatters points with a minimum spacing by growing outwards from points already placed. Both
 * samplers pick a random point from a working list, try candidates in a ring around it, and retire
 * it once a round of tries places nothing. `PointGrid` decides whether a candidate keeps its
 * distance and collects the accepted points in the order they were placed. The samplers differ in
 * their generator, in how they start and in how many points one round may add.
 */
#include "foundation/noise/PoissonSampling.h"

#include "engine/core/Error.h"
#include "foundation/noise/KVRandom.h"

#include <algorithm>
#include <cmath>

namespace KVCommon {

using namespace Engine;

namespace {

constexpr float kSquareRootTwo = 1.4142135f;
constexpr float kFullTurn = 6.2831855f;

/// The points placed so far, in a grid whose cells are too small to hold two of them.
class PointGrid {
public:
    // A cell's diagonal equals the minimum distance, so one optional point per cell is enough. The
    // extra column and row take in what remains at the far edges: a side of 10 at distance 1 has
    // cells of about 0.707 and needs 15 of them.
    PointGrid(Vector2 origin, Vector2 size, float minimumDistance)
        : mOrigin(origin), mMinimumDistance(minimumDistance), mCellSize(minimumDistance / kSquareRootTwo) {
        BV_ASSERT(minimumDistance > 0);
        mWidth = static_cast<int>(size.x / mCellSize) + 1;
        mHeight = static_cast<int>(size.y / mCellSize) + 1;
        mCells.resize(static_cast<size_t>(mWidth) * mHeight);
    }

    /// Places a point that lies in the area, unless it is too near another.
    bool TryAdd(Vector2 point) {
        // A point three cells away is at least two whole cells off, about 1.41 times the minimum
        // distance, so two cells in each direction suffice.
        constexpr int kReach = 2;
        // Rounding can carry a point near the far edge one cell too far, so the column and the row
        // are capped.
        const int column = std::min(CellOf(point.x - mOrigin.x), mWidth - 1);
        const int row = std::min(CellOf(point.y - mOrigin.y), mHeight - 1);
        for (int y = std::max(row - kReach, 0); y <= std::min(row + kReach, mHeight - 1); ++y) {
            for (int x = std::max(column - kReach, 0); x <= std::min(column + kReach, mWidth - 1); ++x) {
                const std::optional<Vector2>& other = mCells[x + y * mWidth];
                // A point at exactly the minimum distance is accepted.
                if (other && Distance(*other, point) < mMinimumDistance) {
                    return false;
                }
            }
        }
        mCells[column + row * mWidth] = point;
        mPoints.push_back(point);
        return true;
    }

    // Moves the points out, so this must be the last use of the grid.
    std::vector<Vector2> TakePoints() { return std::move(mPoints); }

private:
    int CellOf(float offset) const { return static_cast<int>(static_cast<double>(offset) / mCellSize); }

    Vector2 mOrigin;
    float mMinimumDistance;
    float mCellSize;
    int mWidth;
    int mHeight;
    std::vector<std::optional<Vector2>> mCells;
    std::vector<Vector2> mPoints;
};

// The angle is measured from the positive y axis: 0 moves the point along y, and a quarter turn
// moves it along x.
Vector2 PointAround(Vector2 center, double distance, double angle) {
    return {static_cast<float>(center.x + distance * std::sin(angle)),
            static_cast<float>(center.y + distance * std::cos(angle))};
}

} // namespace

namespace UniformPoissonDiskSampler {

std::vector<Vector2> SampleRectangle(Vector2 topLeft, Vector2 lowerRight, float minimumDistance,
                                     int pointsPerIteration) {
    return Sample(topLeft, lowerRight, std::nullopt, minimumDistance, pointsPerIteration);
}

std::vector<Vector2> SampleCircle(Vector2 center, float radius, float minimumDistance, int pointsPerIteration) {
    const Vector2 reach{radius, radius};
    return Sample(center - reach, center + reach, radius, minimumDistance, pointsPerIteration);
}

std::vector<Vector2> Sample(Vector2 topLeft, Vector2 lowerRight, std::optional<float> rejectionDistance,
                            float minimumDistance, int pointsPerIteration) {
    // This restarts the generator for everything on the calling thread that uses it, and the run
    // leaves it advanced.
    RandomHelper::Reset();
    SeededRandom& random = RandomHelper::Random();
    const Vector2 size = lowerRight - topLeft;
    // Written as a negated test so that NaN sizes also return early. Without a positive area and
    // rejection distance, the search for a first point might not end.
    if (!(size.x > 0 && size.y > 0 && rejectionDistance.value_or(1) > 0)) {
        return {};
    }
    const auto isInCircle = [&](Vector2 point) {
        const Vector2 offset = point - (topLeft + lowerRight) / 2;
        // Compares squares, which spares a root. Without a rejection distance every point passes.
        return !rejectionDistance || Dot(offset, offset) <= *rejectionDistance * *rejectionDistance;
    };
    const auto isInArea = [&](Vector2 point) {
        return point.x >= topLeft.x && point.x < lowerRight.x && point.y > topLeft.y && point.y < lowerRight.y &&
               isInCircle(point);
    };

    Vector2 first;
    // Redraws both coordinates until the point falls inside the circle, if there is one.
    do {
        first.x = static_cast<float>(topLeft.x + size.x * random.NextDouble());
        first.y = static_cast<float>(topLeft.y + size.y * random.NextDouble());
    } while (!isInCircle(first));
    PointGrid grid(topLeft, size, minimumDistance);
    // The grid is still empty, so the first point cannot be refused.
    grid.TryAdd(first);

    std::vector<Vector2> active{first};
    while (!active.empty()) {
        // Remembers the size to tell later whether this round placed anything. New points go to
        // the end, so `index` keeps naming the same point.
        const size_t countBefore = active.size();
        const auto index = static_cast<size_t>(random.NextDouble() * static_cast<double>(countBefore));
        for (int attempt = 0; attempt < pointsPerIteration; ++attempt) {
            // Candidates lie between one and two minimum distances away. Distance is drawn before
            // angle, and swapping the draws would change the points.
            const double distance = minimumDistance + minimumDistance * random.NextDouble();
            const Vector2 candidate = PointAround(active[index], distance, kFullTurn * random.NextDouble());
            if (isInArea(candidate) && grid.TryAdd(candidate)) {
                active.push_back(candidate);
            }
        }
        // A point that gained a neighbour stays in the list for another round. With no tries per
        // round, the first point is retired at once and is the only result.
        if (active.size() == countBefore) {
            active.erase(active.begin() + static_cast<ptrdiff_t>(index));
        }
    }
    return grid.TakePoints();
}

} // namespace UniformPoissonDiskSampler

namespace PoissonDiscSampling {

std::vector<Vector2> GeneratePoints(float radius, Vector2 sampleRegionSize, int numSamplesBeforeRejection,
                                    KVRandom& random) {
    if (!(sampleRegionSize.x > 0 && sampleRegionSize.y > 0)) {
        return {};
    }
    PointGrid grid({}, sampleRegionSize, radius);
    // Returns at the first accepted point, so one round adds at most one, where `Sample` uses up
    // all its tries.
    const auto placeAround = [&](Vector2 spawnPoint) -> std::optional<Vector2> {
        for (int attempt = 0; attempt < numSamplesBeforeRejection; ++attempt) {
            const double angle = kFullTurn * random.NextDouble();
            const Vector2 point = PointAround(spawnPoint, radius * (1 + random.NextDouble()), angle);
            const bool isInside =
                point.x >= 0 && point.x < sampleRegionSize.x && point.y >= 0 && point.y < sampleRegionSize.y;
            if (isInside && grid.TryAdd(point)) {
                return point;
            }
        }
        return std::nullopt;
    };

    // The middle only seeds the search and is not placed itself. A region whose corners are all
    // nearer to it than `radius` therefore yields nothing: 1 by 1 with radius 1 has corners about
    // 0.71 away.
    std::vector<Vector2> spawnPoints{sampleRegionSize / 2};
    while (!spawnPoints.empty()) {
        const int index = random.Next(static_cast<int>(spawnPoints.size()));
        if (const std::optional<Vector2> placed = placeAround(spawnPoints[index])) {
            spawnPoints.push_back(*placed);
        } else {
            // Reached only when every try failed. A spawn point that succeeded can be picked
            // again.
            spawnPoints.erase(spawnPoints.begin() + index);
        }
    }
    return grid.TakePoints();
}

std::vector<Vector2> GeneratePoints(float radius, Vector2 sampleRegionSize, int numSamplesBeforeRejection) {
    KVRandom random;
    return GeneratePoints(radius, sampleRegionSize, numSamplesBeforeRejection, random);
}

} // namespace PoissonDiscSampling

} // namespace KVCommon
