#pragma once

#include "engine/math/Vector.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace KVCommon {

/// The cells of a straight line between two cells, both included, worked out one by one as they are walked.
class Bresenham3D {
public:
    class Iterator {
    public:
        using value_type = Engine::Vector3;
        using difference_type = std::ptrdiff_t;

        Engine::Vector3 operator*() const;
        Iterator& operator++();
        void operator++(int) { ++*this; }
        bool operator==(std::default_sentinel_t /*end*/) const { return mStepsLeft < 0; }

    private:
        friend class Bresenham3D;

        std::array<int64_t, 3> mCell{};
        std::array<int64_t, 3> mDelta{};
        std::array<int64_t, 3> mError{};
        int64_t mLength = 0;
        int64_t mStepsLeft = 0;
        float mSteps = 1;
    };

    static constexpr size_t kMaxPositions = 200;

    /// The line is walked on a grid `steps` times finer, so each cell comes up about that many times.
    /// Coordinates are cut to whole numbers; where one is not finite or out of range, the line is empty.
    Bresenham3D(Engine::Vector3 start, Engine::Vector3 end, float steps = 1);

    /// The first `kMaxPositions` cells.
    std::vector<Engine::Vector3> Positions() const;

    Iterator begin() const { return mFirst; }
    std::default_sentinel_t end() const { return {}; }

private:
    Iterator mFirst;
};

/// Every cell of a uniform grid that a ray passes through, in order and in cell coordinates. The walk has no end of
/// its own; without a direction it stays in its first cell.
class RayVoxelDDA {
public:
    static constexpr size_t kMaxLineLength = 65536;

    RayVoxelDDA(Engine::Vector3 position, Engine::Vector3 direction, float cellSize);

    /// The cell that the walk is in: at first the one that holds the ray's origin.
    Engine::Vector3 Current() const { return mCell; }

    /// Steps into the next cell. Through an edge or a corner, z is crossed before y before x.
    Engine::Vector3 GetNext();

    /// The cells from the one that holds `start` to the one that holds `end`, at most `kMaxLineLength` of them.
    static std::vector<Engine::Vector3> LineVoxelDDA(Engine::Vector3 start, Engine::Vector3 end, float cellSize);

private:
    Engine::Vector3 mCell;
    Engine::Vector3 mStep;
    Engine::Vector3 mTDelta; ///< The length of ray that crosses one cell along each axis.
    Engine::Vector3 mTMax;   ///< The length of ray at which each axis meets its next boundary.
};

} // namespace KVCommon
