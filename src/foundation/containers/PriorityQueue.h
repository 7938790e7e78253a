#pragma once

#include "foundation/containers/ChangeCounter.h"
#include "foundation/containers/Comparer.h"

#include <algorithm>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

namespace KVCommon::Container {

/// A binary min-heap of priority and value pairs. Walking it gives heap order, not priority order.
///
/// Ties are not first in, first out, but they are the same on every machine: equal entries are never swapped, and of
/// two equal children the left one moves up. Which of two equally good paths a search finds depends on that.
template <typename Priority, typename Value>
class PriorityQueue {
public:
    using Pair = std::pair<Priority, Value>;
    using Iterator = CheckedIterator<const Pair*>;

    explicit PriorityQueue(Comparer<Priority> comparer = NaturalOrder<Priority>) : mComparer(comparer) {
        if (!comparer) {
            throw std::invalid_argument("Priority queue needs a comparer");
        }
    }

    explicit PriorityQueue(int capacity, Comparer<Priority> comparer = NaturalOrder<Priority>)
        : PriorityQueue(comparer) {
        if (capacity < 0) {
            throw std::out_of_range("Priority queue capacity is negative");
        }
        mHeap.reserve(capacity);
    }

    /// Linear time.
    explicit PriorityQueue(std::vector<Pair> data, Comparer<Priority> comparer = NaturalOrder<Priority>)
        : PriorityQueue(comparer) {
        mHeap = std::move(data);
        for (int index = Count() / 2 - 1; index >= 0; --index) {
            SiftDown(index);
        }
    }

    static PriorityQueue MergeQueues(const PriorityQueue& first, const PriorityQueue& second) {
        if (first.mComparer != second.mComparer) {
            throw std::logic_error("Priority queues to be merged must have equal comparers");
        }
        return MergeQueues(first, second, first.mComparer);
    }

    static PriorityQueue MergeQueues(const PriorityQueue& first, const PriorityQueue& second,
                                     Comparer<Priority> comparer) {
        std::vector<Pair> pairs = first.mHeap;
        pairs.insert(pairs.end(), second.mHeap.begin(), second.mHeap.end());
        return PriorityQueue(std::move(pairs), comparer);
    }

    int Count() const { return static_cast<int>(mHeap.size()); }
    bool IsEmpty() const { return mHeap.empty(); }

    void Enqueue(Priority priority, Value value) { Add({std::move(priority), std::move(value)}); }

    void Add(Pair item) {
        mChanges.Count();
        mHeap.push_back(std::move(item));
        SiftUp(Count() - 1);
    }

    /// The pair of smallest priority. Like the three calls below, throws `std::logic_error` on an empty queue.
    const Pair& Peek() const {
        if (IsEmpty()) {
            throw std::logic_error("Priority queue is empty");
        }
        return mHeap.front();
    }

    const Value& PeekValue() const { return Peek().second; }

    Pair Dequeue() {
        Pair front = Peek();
        RemoveAt(0);
        return front;
    }

    Value DequeueValue() { return Dequeue().second; }

    bool Contains(const Pair& item) const { return std::ranges::find(mHeap, item) != mHeap.end(); }
    bool Contains(const Value& value) const { return std::ranges::find(mHeap, value, &Pair::second) != mHeap.end(); }

    /// Takes out the first pair that matches in both priority and value. Linear time.
    bool Remove(const Pair& item) {
        const auto found = std::ranges::find(mHeap, item);
        if (found == mHeap.end()) {
            return false;
        }
        RemoveAt(static_cast<int>(found - mHeap.begin()));
        return true;
    }

    void Clear() {
        mChanges.Count();
        mHeap.clear();
    }

    /// Copies in heap order. Throws `std::out_of_range`, having copied nothing, if the pairs do not fit.
    void CopyTo(std::span<Pair> array, int arrayIndex) const {
        if (arrayIndex < 0 || arrayIndex + mHeap.size() > array.size()) {
            throw std::out_of_range("Destination array is not long enough");
        }
        std::ranges::copy(mHeap, array.begin() + arrayIndex);
    }

    Iterator begin() const { return {mHeap.data(), mChanges}; }
    Iterator end() const { return {mHeap.data() + mHeap.size(), mChanges}; }

private:
    bool SortsAfter(int a, int b) const { return mComparer(mHeap[a].first, mHeap[b].first) > 0; }

    void RemoveAt(int index) {
        mChanges.Count();
        std::swap(mHeap[index], mHeap.back());
        mHeap.pop_back();
        if (index < Count() && SiftUp(index) == index) {
            SiftDown(index);
        }
    }

    /// Returns where the entry came to rest.
    int SiftUp(int index) {
        while (index > 0 && SortsAfter((index - 1) / 2, index)) {
            std::swap(mHeap[(index - 1) / 2], mHeap[index]);
            index = (index - 1) / 2;
        }
        return index;
    }

    void SiftDown(int index) {
        while (true) {
            int smallest = index;
            for (const int child : {2 * index + 1, 2 * index + 2}) {
                if (child < Count() && SortsAfter(smallest, child)) {
                    smallest = child;
                }
            }
            if (smallest == index) {
                return;
            }
            std::swap(mHeap[smallest], mHeap[index]);
            index = smallest;
        }
    }

    std::vector<Pair> mHeap;
    Comparer<Priority> mComparer;
    ChangeCounter mChanges{"PriorityQueue"};
};

} // namespace KVCommon::Container
