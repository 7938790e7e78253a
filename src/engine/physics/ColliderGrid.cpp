/*
 * Finds colliders near a box or along a ray by way of square cells on the x-z plane; height
 * matters only in the bounds tests. List copies an entry into each cell that the bounds cover, or
 * into one wide list if they do not fit, and notes the place for Unlist. A collider whose bounds
 * change must therefore be unlisted and listed again. Queries share the scratch list mFound, so
 * two must not run at once on one grid, and both end in Sort.
 */
#include "engine/physics/ColliderGrid.h"

#include "engine/core/Error.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

/// A collider that reaches over more cells than this is looked at by every query instead.
constexpr int64_t kMaxCellsPerCollider = 64;
/// Bounds beyond this, in any direction, are too far out for the cells.
constexpr float kGridExtent = 1e9f;
/// Added round the stretches of a ray whose cells are looked at, in case rounding puts a point a little off the line;
/// in units, and as a share of the distance from the origin.
constexpr float kRaySlack = 1.0f;
// At 1,000,000 from the origin this adds 10 units.
constexpr float kRaySlackShare = 1e-5f;

// Rounds down and not towards zero, so that half a cell left of zero is cell -1 and does not share
// cell 0 with the right side.
int32_t CellOf(float coordinate) {
    return FloorToInt(coordinate / ColliderGrid::kCellSize);
}

/// The largest distance from zero along an axis.
float Farthest(Vector3 point) {
    const Vector3 distance = Abs(point);
    return std::max({distance.x, distance.y, distance.z});
}

bool IsFinite(const Bounds& bounds) {
    return IsFinite(bounds.min) && IsFinite(bounds.max);
}

// Growing the box lets a ray stand in for a sphere of that radius. The grown corners stay square,
// so a sphere that just misses may still pass this first test.
bool Reaches(const Bounds& bounds, const Ray& ray, float margin, float reach) {
    const std::optional<float> entry = bounds.Grown(margin).Raycast(ray);
    return entry && *entry <= reach;
}

} // namespace

void ColliderGrid::List(Collider& collider, const Bounds& bounds, uint64_t order) {
    BV_ASSERT(!IsListed(collider));
    const Entry entry{.bounds = bounds, .order = order, .collider = &collider};
    if (!FitsCells(bounds)) {
        mWide.push_back(entry);
        // The cell range is left empty, and Unlist goes by the flag alone.
        mPlaces.emplace(&collider, Place{.minX = 0, .minZ = 0, .maxX = -1, .maxZ = -1, .wide = true});
        return;
    }

    const Place place{.minX = CellOf(bounds.min.x),
                      .minZ = CellOf(bounds.min.z),
                      .maxX = CellOf(bounds.max.x),
                      .maxZ = CellOf(bounds.max.z),
                      .wide = false};
    // With no cells left, the old reach means nothing and starts over. Otherwise it only grows,
    // since Unlist does not shrink it.
    if (mCells.empty()) {
        mCellReach = bounds;
    }
    mCellReach.Include(bounds);
    for (int32_t x = place.minX; x <= place.maxX; ++x) {
        for (int32_t z = place.minZ; z <= place.maxZ; ++z) {
            Cell& cell = mCells[Key(x, z)];
            // A new cell has no bounds worth joining, so its first entry sets them.
            cell.bounds = cell.entries.empty()
                              ? bounds
                              : Bounds{Min(cell.bounds.min, bounds.min), Max(cell.bounds.max, bounds.max)};
            cell.entries.push_back(entry);
        }
    }
    mPlaces.emplace(&collider, place);
}

void ColliderGrid::Unlist(Collider& collider) {
    const auto found = mPlaces.find(&collider);
    BV_ASSERT(found != mPlaces.end());
    // Copied, because erasing the entry destroys what found points to.
    const Place place = found->second;
    mPlaces.erase(found);
    const auto isOurs = [&](const Entry& entry) { return entry.collider == &collider; };
    if (place.wide) {
        std::erase_if(mWide, isOurs);
        return;
    }

    for (int32_t x = place.minX; x <= place.maxX; ++x) {
        for (int32_t z = place.minZ; z <= place.maxZ; ++z) {
            const auto cell = mCells.find(Key(x, z));
            BV_ASSERT(cell != mCells.end());
            std::vector<Entry>& entries = cell->second.entries;
            std::erase_if(entries, isOurs);
            if (entries.empty()) {
                // Empty cells are removed, so that the size of mCells remains a fair measure of
                // the work for the queries that compare with it.
                mCells.erase(cell);
                continue;
            }
            // Bounds cannot be shrunk by taking one box away, so they are rebuilt from the entries
            // that remain.
            cell->second.bounds = entries.front().bounds;
            for (const Entry& entry : entries) {
                cell->second.bounds.Include(entry.bounds);
            }
        }
    }
}

void ColliderGrid::FindNear(const Bounds& region, std::vector<Collider*>& found) const {
    mFound.clear();
    for (const Entry& entry : mWide) {
        if (entry.bounds.Intersects(region)) {
            mFound.push_back(&entry);
        }
    }
    const auto look = [&](const Cell& cell) {
        if (!cell.bounds.Intersects(region)) {
            return;
        }
        for (const Entry& entry : cell.entries) {
            if (entry.bounds.Intersects(region)) {
                mFound.push_back(&entry);
            }
        }
    };

    // Coordinates that are not finite or lie too far out must not reach CellOf, whose result has
    // to fit an integer.
    const bool fits = IsFinite(region) && std::abs(region.min.x) < kGridExtent &&
                      std::abs(region.min.z) < kGridExtent && std::abs(region.max.x) < kGridExtent &&
                      std::abs(region.max.z) < kGridExtent;
    // Both ends count: from cell -1 to cell 2 makes 4.
    const int64_t width = fits ? int64_t{CellOf(region.max.x)} - CellOf(region.min.x) + 1 : 0;
    const int64_t depth = fits ? int64_t{CellOf(region.max.z)} - CellOf(region.min.z) + 1 : 0;
    // If the region covers more cells than exist, going through the existing ones is less work: 10
    // by 10 against 60 cells looks at 60.
    if (!fits || width * depth > static_cast<int64_t>(mCells.size())) {
        for (const auto& [key, cell] : mCells) {
            look(cell);
        }
    } else {
        for (int32_t x = CellOf(region.min.x); x <= CellOf(region.max.x); ++x) {
            for (int32_t z = CellOf(region.min.z); z <= CellOf(region.max.z); ++z) {
                if (const auto cell = mCells.find(Key(x, z)); cell != mCells.end()) {
                    look(cell->second);
                }
            }
        }
    }
    Sort(mFound, found);
}

void ColliderGrid::FindAlong(const Ray& ray, float margin, float reach, std::vector<Collider*>& found) const {
    mFound.clear();
    for (const Entry& entry : mWide) {
        if (Reaches(entry.bounds, ray, margin, reach)) {
            mFound.push_back(&entry);
        }
    }
    FindAlongCells(ray, margin, reach, mFound);
    Sort(mFound, found);
}

uint64_t ColliderGrid::Key(int32_t x, int32_t z) {
    // x fills the upper 32 bits and z the lower. Without the unsigned cast a negative z would
    // spread its sign over x; (1, -1) gives 0x00000001FFFFFFFF.
    return uint64_t{static_cast<uint32_t>(x)} << 32 | static_cast<uint32_t>(z);
}

bool ColliderGrid::FitsCells(const Bounds& bounds) {
    if (!IsFinite(bounds) || std::max(Farthest(bounds.min), Farthest(bounds.max)) >= kGridExtent) {
        return false;
    }
    const int64_t width = int64_t{CellOf(bounds.max.x)} - CellOf(bounds.min.x) + 1;
    const int64_t depth = int64_t{CellOf(bounds.max.z)} - CellOf(bounds.min.z) + 1;
    // A range of 8 by 8 cells just fits, one of 8 by 9 does not. Inverted bounds can give a count
    // of zero or less and are refused.
    return width > 0 && depth > 0 && width * depth <= kMaxCellsPerCollider;
}

void ColliderGrid::FindAlongCells(const Ray& ray, float margin, float reach, std::vector<const Entry*>& found) const {
    const auto look = [&](const Cell& cell) {
        if (!Reaches(cell.bounds, ray, margin, reach)) {
            return;
        }
        for (const Entry& entry : cell.entries) {
            if (Reaches(entry.bounds, ray, margin, reach)) {
                found.push_back(&entry);
            }
        }
    };
    if (mCells.empty()) {
        return;
    }

    // The ray is taken in stretches of about a cell across, each of which looks at the cells round it.
    const float slack = margin + kRaySlack + kRaySlackShare * Farthest(ray.origin);
    // Cuts the ray to the part that passes the listed cells, so that even an endless reach gives a
    // finite way.
    const std::optional<std::pair<float, float>> span = mCellReach.Grown(slack).RaySpan(ray);
    // An infinite reach is allowed, but values that cannot be turned into cell numbers send the
    // query through all cells instead.
    const bool walkable = IsFinite(ray.origin) && IsFinite(ray.direction) && !std::isnan(reach) && std::isfinite(slack);
    if (walkable && !span) {
        return;
    }
    const float from = walkable ? std::max(span->first, 0.0f) : 0.0f;
    const float to = walkable ? std::min(span->second, reach) : 0.0f;
    if (walkable && to < from) {
        return;
    }
    const float across = Length(Vector2(ray.direction.x, ray.direction.z)) * (to - from);
    // Only the way across the x-z plane counts: 2.5 cells give 4 stretches and a vertical ray
    // gives 1. The count stays a double until it is known to be no more than the number of cells.
    const double stretchCount = std::ceil(static_cast<double>(across) / kCellSize) + 1.0;
    if (!walkable || stretchCount > static_cast<double>(mCells.size())) {
        for (const auto& [key, cell] : mCells) {
            look(cell);
        }
        return;
    }

    const int stretches = static_cast<int>(stretchCount);
    const float length = (to - from) / static_cast<float>(stretches);
    for (int stretch = 0; stretch < stretches; ++stretch) {
        const Vector3 start = ray.PointAt(from + length * static_cast<float>(stretch));
        // The last stretch ends at the limit itself and not at a rounded sum.
        const Vector3 end = ray.PointAt(stretch + 1 < stretches ? from + length * static_cast<float>(stretch + 1) : to);
        const float grow = slack + kRaySlackShare * std::max(Farthest(start), Farthest(end));
        const Bounds near = Bounds{Min(start, end), Max(start, end)}.Grown(grow);
        // Neighbouring stretches overlap, so the same entry may be found several times; Sort
        // removes the repeats.
        for (int32_t x = CellOf(near.min.x); x <= CellOf(near.max.x); ++x) {
            for (int32_t z = CellOf(near.min.z); z <= CellOf(near.max.z); ++z) {
                if (const auto cell = mCells.find(Key(x, z)); cell != mCells.end()) {
                    look(cell->second);
                }
            }
        }
    }
}

// Appends to found without clearing it, in rising order, so results do not depend on how the cells
// were visited.
void ColliderGrid::Sort(std::vector<const Entry*>& entries, std::vector<Collider*>& found) {
    std::ranges::sort(entries, {}, &Entry::order);
    // Sorting has brought the copies of a collider from several cells side by side. Two colliders
    // listed with the same order would be taken for one.
    const auto duplicates = std::ranges::unique(entries, {}, &Entry::order);
    entries.erase(duplicates.begin(), duplicates.end());
    for (const Entry* entry : entries) {
        found.push_back(entry->collider);
    }
}

} // namespace Engine
