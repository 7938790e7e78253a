/*
 * Manages free space as gaps held in two maps, by start for joining neighbours and by size for
 * finding the best fit. AddGap and RemoveGap change both maps together, and Free merges so that no
 * two gaps touch. Used elements and gaps add up to the capacity.
 */
#include "engine/render/gl/RangeAllocator.h"

#include <cassert>

namespace Engine {

RangeAllocator::RangeAllocator(size_t capacity) {
    Grow(capacity);
}

std::optional<RangeAllocator::Range> RangeAllocator::Allocate(size_t count) {
    if (count == 0) {
        return Range{};
    }
    const auto fit = mGapsBySize.lower_bound(count);
    if (fit == mGapsBySize.end()) {
        return std::nullopt;
    }
    // Copied before RemoveGap erases the entry. A request for 4 from a gap of 10 at 0 takes 0 to 3
    // and leaves 6 at 4.
    const Range range{fit->second, count};
    const size_t gapSize = fit->first;
    RemoveGap(mGapsByStart.find(range.first));
    if (gapSize > count) {
        AddGap(range.first + count, gapSize - count);
    }
    mUsed += count;
    return range;
}

void RangeAllocator::Free(Range range) {
    if (range.count == 0) {
        return;
    }
    assert(range.first + range.count <= mCapacity && range.count <= mUsed);
    mUsed -= range.count;
    size_t first = range.first;
    size_t count = range.count;
    auto after = mGapsByStart.lower_bound(first);
    if (after != mGapsByStart.begin()) {
        const auto before = std::prev(after);
        if (before->first + before->second == first) {
            first = before->first;
            count += before->second;
            // Erasing from a map leaves its other iterators valid, so the gap after can still be
            // examined.
            RemoveGap(before);
        }
    }
    if (after != mGapsByStart.end() && first + count == after->first) {
        count += after->second;
        RemoveGap(after);
    }
    AddGap(first, count);
}

void RangeAllocator::Grow(size_t capacity) {
    if (capacity <= mCapacity) {
        return;
    }
    const size_t added = capacity - mCapacity;
    mCapacity = capacity;
    // Counted as used first, because Free takes it off again while joining it to a gap at the old
    // end.
    mUsed += added;
    Free({capacity - added, added});
}

void RangeAllocator::AddGap(size_t first, size_t count) {
    mGapsByStart.emplace(first, count);
    mGapsBySize.emplace(count, first);
}

void RangeAllocator::RemoveGap(std::map<size_t, size_t>::iterator gap) {
    // Gaps of equal size share a key, so the start tells them apart.
    auto [low, high] = mGapsBySize.equal_range(gap->second);
    for (auto entry = low; entry != high; ++entry) {
        if (entry->second == gap->first) {
            mGapsBySize.erase(entry);
            break;
        }
    }
    mGapsByStart.erase(gap);
}

} // namespace Engine
