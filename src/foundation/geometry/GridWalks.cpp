/*
 * Walks straight lines through grids, one step at a time. Bresenham3D sets up whole-number error
 * terms once, and each iterator starts as a copy of that state, so walks are independent.
 * RayVoxelDDA keeps, per axis, the ray length at the next cell boundary and crosses the nearest
 * one; LineVoxelDDA drives it and closes off axes that have reached the target cell.
 */
#include "foundation/geometry/GridWalks.h"

#include "foundation/KVMathHelper.h"

#include <limits>

namespace KVCommon {

using namespace Engine;

namespace {

constexpr float kNever = std::numeric_limits<float>::max();

bool IsOnGrid(Vector3 point) {
    // Keeps the later conversions to int64_t in range; NaN and infinity fail these comparisons, so
    // both count as off the grid.
    constexpr float kLimit = 0x1p31f;
    return std::abs(point.x) < kLimit && std::abs(point.y) < kLimit && std::abs(point.z) < kLimit;
}

} // namespace

Bresenham3D::Bresenham3D(Vector3 start, Vector3 end, float steps) {
    start = start * steps;
    end = end * steps;
    if (steps == 0 || !IsOnGrid(start) || !IsOnGrid(end)) {
        // A count below zero equals end(), so the walk yields nothing, while 0 would still yield
        // one cell.
        mFirst.mStepsLeft = -1;
        return;
    }

    mFirst.mSteps = steps;
    for (int axis = 0; axis < 3; ++axis) {
        mFirst.mCell[axis] = static_cast<int64_t>(start[axis]);
        mFirst.mDelta[axis] = static_cast<int64_t>(end[axis]) - mFirst.mCell[axis];
        mFirst.mLength = std::max(mFirst.mLength, std::abs(mFirst.mDelta[axis]));
    }
    for (int axis = 0; axis < 3; ++axis) {
        // From (0, 0, 0) to (4, 2, 0) the length is 4 and the errors start at 4, 0 and -4, which
        // gives y = 0, 1, 1, 2, 2 while z stays put.
        mFirst.mError[axis] = 2 * std::abs(mFirst.mDelta[axis]) - mFirst.mLength;
    }
    mFirst.mStepsLeft = mFirst.mLength;
}

std::vector<Vector3> Bresenham3D::Positions() const {
    std::vector<Vector3> positions;
    for (Iterator cell = begin(); cell != end() && positions.size() < kMaxPositions; ++cell) {
        positions.push_back(*cell);
    }
    return positions;
}

Vector3 Bresenham3D::Iterator::operator*() const {
    const auto coarse = [this](int axis) { return std::trunc(static_cast<float>(mCell[axis]) / mSteps); };
    return {coarse(0), coarse(1), coarse(2)};
}

// The longest axis needs no case of its own: its error term never drops below zero.
Bresenham3D::Iterator& Bresenham3D::Iterator::operator++() {
    for (int axis = 0; axis < 3; ++axis) {
        if (mError[axis] >= 0) {
            mCell[axis] += mDelta[axis] < 0 ? -1 : 1;
            mError[axis] -= 2 * mLength;
        }
        mError[axis] += 2 * std::abs(mDelta[axis]);
    }
    --mStepsLeft;
    return *this;
}

RayVoxelDDA::RayVoxelDDA(Vector3 position, Vector3 direction, float cellSize)
    : mCell(KVMathHelper::GetFloorVector(position / cellSize)), mTMax{kNever, kNever, kNever} {
    direction = Normalized(direction);
    for (int axis = 0; axis < 3; ++axis) {
        const float speed = std::abs(direction[axis]);
        if (speed > 0) {
            const float intoCell = position[axis] - mCell[axis] * cellSize;
            mStep[axis] = std::copysign(1.0f, direction[axis]);
            mTDelta[axis] = cellSize / speed;
            // With cells of size 1 and a position of 0.25, the boundary is 0.75 away going up and
            // 0.25 going down; dividing by the speed turns that into ray length.
            mTMax[axis] = (direction[axis] > 0 ? cellSize - intoCell : intoCell) / speed;
        }
    }
}

Vector3 RayVoxelDDA::GetNext() {
    const int axis = mTMax.x < mTMax.y && mTMax.x < mTMax.z ? 0 : (mTMax.y < mTMax.z ? 1 : 2);
    mCell[axis] += mStep[axis];
    mTMax[axis] += mTDelta[axis];
    return mCell;
}

std::vector<Vector3> RayVoxelDDA::LineVoxelDDA(Vector3 start, Vector3 end, float cellSize) {
    const Vector3 target = KVMathHelper::GetFloorVector(end / cellSize);
    RayVoxelDDA walk(start, end - start, cellSize);
    std::vector<Vector3> cells{walk.Current()};
    while (cells.size() < kMaxLineLength) {
        // A line that ends on an edge could otherwise slip past its last cell.
        bool hasArrived = true;
        for (int axis = 0; axis < 3; ++axis) {
            if (walk.mCell[axis] == target[axis] || walk.mStep[axis] == 0) {
                // GetNext picks the smallest value, so an axis at its target is not stepped past
                // it while another is still open.
                walk.mTMax[axis] = kNever;
            } else {
                hasArrived = false;
            }
        }
        if (hasArrived) {
            break;
        }
        cells.push_back(walk.GetNext());
    }
    return cells;
}

} // namespace KVCommon
