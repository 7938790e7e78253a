#pragma once

#include <algorithm>
#include <ranges>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

namespace KVCommon::Container {

/// A growable array that lends out its whole backing store. Removing and clearing leave the slots as they are.
template <typename T>
class DynamicArray {
public:
    static constexpr int kMinCapacity = 4;

    explicit DynamicArray(int capacity = 0) { SetCapacity(capacity); }

    template <std::ranges::input_range Range>
    explicit DynamicArray(Range&& items) : DynamicArray() {
        AddRange(items);
    }

    int Count() const { return mCount; }
    int Capacity() const { return static_cast<int>(mSlots.size()); }

    /// Grows or shrinks the store, never below `Count()` or `kMinCapacity`.
    void SetCapacity(int capacity) {
        const int length = std::max({capacity, kMinCapacity, mCount});
        if (length != Capacity()) {
            std::vector<T> slots(length);
            std::move(mSlots.begin(), mSlots.begin() + mCount, slots.begin());
            mSlots = std::move(slots);
        }
    }

    /// All `Capacity()` slots, of which the first `Count()` are in use.
    std::span<T> Array() { return mSlots; }
    std::span<const T> Array() const { return mSlots; }

    void Add(T item) {
        if (mCount == Capacity()) {
            SetCapacity(2 * Capacity());
        }
        mSlots[mCount++] = std::move(item);
    }

    /// A range that knows its size sets the capacity to exactly what is needed.
    template <std::ranges::input_range Range>
    void AddRange(Range&& items) {
        if constexpr (std::ranges::sized_range<Range>) {
            SetCapacity(mCount + static_cast<int>(std::ranges::size(items)));
        }
        for (const auto& item : items) {
            Add(item);
        }
    }

    void RemoveAtEnd() {
        if (mCount == 0) {
            throw std::out_of_range("Dynamic array is empty");
        }
        --mCount;
    }

    void Clear() { mCount = 0; }

    std::vector<T> ToList() const { return {mSlots.begin(), mSlots.begin() + mCount}; }

private:
    std::vector<T> mSlots;
    int mCount = 0;
};

} // namespace KVCommon::Container
