#pragma once

#include <cstddef>
#include <map>
#include <optional>

namespace Engine {

/// Hands out ranges of a space of `Capacity()` elements, each from the smallest free gap that holds it. Freed ranges
/// join their free neighbours. Not thread-safe.
class RangeAllocator {
public:
    struct Range {
        size_t first = 0;
        size_t count = 0;
    };

    explicit RangeAllocator(size_t capacity = 0);

    /// Empty when no gap is large enough. A count of 0 takes nothing and always succeeds.
    std::optional<Range> Allocate(size_t count);
    /// Gives back a range that `Allocate` handed out.
    void Free(Range range);

    /// Makes the space larger, adding the new elements to the free gap at its end.
    void Grow(size_t capacity);

    size_t Capacity() const { return mCapacity; }
    size_t Used() const { return mUsed; }

private:
    void AddGap(size_t first, size_t count);
    void RemoveGap(std::map<size_t, size_t>::iterator gap);

    size_t mCapacity = 0;
    size_t mUsed = 0;
    /// Free gaps by their first element, and by their size.
    std::map<size_t, size_t> mGapsByStart;
    std::multimap<size_t, size_t> mGapsBySize;
};

} // namespace Engine
