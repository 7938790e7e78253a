#pragma once

#include "foundation/containers/ChangeCounter.h"
#include "foundation/containers/Comparer.h"

#include <algorithm>
#include <optional>
#include <ranges>
#include <stdexcept>
#include <utility>
#include <vector>

namespace CollectionUtilities {

/// Key and value pairs in ascending key order, where keys may repeat.
/// A key that ties goes directly before the equal pair that the bisection meets; lookups meet that pair too.
template <typename Key, typename Value>
class SortedMultiCollection {
public:
    using Pair = std::pair<Key, Value>;
    using Comparer = KVCommon::Container::Comparer<Key>;
    using Iterator = KVCommon::Container::CheckedIterator<const Pair*>;

    static constexpr int kMinCapacity = 4;

    explicit SortedMultiCollection(Comparer comparer) : SortedMultiCollection(kMinCapacity, comparer) {}

    explicit SortedMultiCollection(int capacity = kMinCapacity,
                                   Comparer comparer = KVCommon::Container::NaturalOrder<Key>)
        : mComparer(comparer) {
        if (!comparer) {
            throw std::invalid_argument("SortedMultiCollection needs a comparer");
        }
        SetCapacity(capacity);
    }

    int Count() const { return static_cast<int>(mPairs.size()); }
    int Capacity() const { return static_cast<int>(mPairs.capacity()); }

    /// Grows or shrinks the store, never below `Count()` or `kMinCapacity`.
    void SetCapacity(int capacity) {
        const int length = std::max({capacity, kMinCapacity, Count()});
        if (length != Capacity()) {
            std::vector<Pair> pairs;
            pairs.reserve(length);
            std::ranges::move(mPairs, std::back_inserter(pairs));
            mPairs = std::move(pairs);
            mChanges.Count();
        }
    }

    void EnsureCapacity(int capacity) {
        if (Capacity() < capacity) {
            SetCapacity(std::max(capacity, 2 * Capacity()));
        }
    }

    /// The pair at a sorted position. Throws `std::out_of_range`.
    const Pair& operator[](int index) const { return mPairs.at(index); }

    void Add(Key key, Value value) {
        const int found = Find(key);
        EnsureCapacity(Count() + 1);
        mPairs.emplace(mPairs.begin() + (found < 0 ? ~found : found), std::move(key), std::move(value));
        mChanges.Count();
    }

    template <std::ranges::input_range Range>
    void AddRange(Range&& items) {
        for (const auto& [key, value] : items) {
            Add(key, value);
        }
    }

    /// Takes out one pair with that key.
    bool Remove(const Key& key) {
        const int found = Find(key);
        if (found < 0) {
            return false;
        }
        mPairs.erase(mPairs.begin() + found);
        mChanges.Count();
        return true;
    }

    void Clear() {
        mPairs.clear();
        mChanges.Count();
    }

    bool ContainsKey(const Key& key) const { return Find(key) >= 0; }

    std::optional<Value> TryGetValue(const Key& key) const {
        const int found = Find(key);
        return found < 0 ? std::nullopt : std::optional(mPairs[found].second);
    }

    /// The index of a pair with that key, or the bitwise complement of the index at which it would be inserted.
    int Find(const Key& key) const {
        int low = 0;
        int high = Count() - 1;
        while (low <= high) {
            const int middle = low + (high - low) / 2;
            const int order = mComparer(mPairs[middle].first, key);
            if (order == 0) {
                return middle;
            }
            if (order < 0) {
                low = middle + 1;
            } else {
                high = middle - 1;
            }
        }
        return ~low;
    }

    Iterator begin() const { return {mPairs.data(), mChanges}; }
    Iterator end() const { return {mPairs.data() + mPairs.size(), mChanges}; }

private:
    std::vector<Pair> mPairs;
    Comparer mComparer;
    KVCommon::Container::ChangeCounter mChanges{"SortedMultiCollection"};
};

} // namespace CollectionUtilities
