#pragma once

#include "engine/math/Shapes.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Engine {

class Collider;

/// Lists colliders by the columns of a grid over x and z that their world bounds reach, so that a query looks only at
/// those near it. The caller lists a collider again whenever its bounds change. What it finds comes in the order in
/// which the colliders were first listed, each once. Main thread only.
class ColliderGrid {
public:
    /// Wide enough that a chunk of terrain lies in at most four columns.
    static constexpr float kCellSize = 16.0f;

    /// `order` ranks it among the others; each listed collider has a different one.
    void List(Collider& collider, const Bounds& bounds, uint64_t order);
    void Unlist(Collider& collider);
    bool IsListed(const Collider& collider) const { return mPlaces.contains(&collider); }

    /// Those whose listed bounds meet `region`.
    void FindNear(const Bounds& region, std::vector<Collider*>& found) const;
    /// Those whose listed bounds, grown by `margin`, the ray enters no further than `reach`.
    void FindAlong(const Ray& ray, float margin, float reach, std::vector<Collider*>& found) const;

private:
    struct Entry {
        Bounds bounds;
        uint64_t order;
        Collider* collider;
    };
    struct Cell {
        std::vector<Entry> entries;
        /// Round all the entries.
        Bounds bounds;
    };
    /// Where a collider is listed: a range of cells, or none when it is too wide for them.
    struct Place {
        int32_t minX;
        int32_t minZ;
        int32_t maxX;
        int32_t maxZ;
        bool wide;
    };

    static uint64_t Key(int32_t x, int32_t z);
    static bool FitsCells(const Bounds& bounds);
    void FindAlongCells(const Ray& ray, float margin, float reach, std::vector<const Entry*>& found) const;
    static void Sort(std::vector<const Entry*>& entries, std::vector<Collider*>& found);

    std::unordered_map<uint64_t, Cell> mCells;
    std::unordered_map<const Collider*, Place> mPlaces;
    /// Too wide for the cells, or without finite bounds: looked at by every query.
    std::vector<Entry> mWide;
    /// Round all the cells' entries since the grid was last empty.
    Bounds mCellReach;
    /// Kept between queries for its memory.
    mutable std::vector<const Entry*> mFound;
};

} // namespace Engine
