#pragma once

#include <stdexcept>
#include <unordered_set>
#include <utility>

namespace KVCommon::Container {

/// A set for which adding an item twice is a mistake.
template <typename T>
class HashSet {
public:
    HashSet() = default;
    explicit HashSet(size_t capacity) { mItems.reserve(capacity); }

    int Count() const { return static_cast<int>(mItems.size()); }
    bool Contains(const T& item) const { return mItems.contains(item); }

    /// Throws `std::invalid_argument` if the item is present.
    void Add(T item) {
        if (!mItems.insert(std::move(item)).second) {
            throw std::invalid_argument("An item with the same key has already been added.");
        }
    }

    bool Remove(const T& item) { return mItems.erase(item) > 0; }
    void Clear() { mItems.clear(); }

    auto begin() const { return mItems.begin(); }
    auto end() const { return mItems.end(); }

private:
    std::unordered_set<T> mItems;
};

} // namespace KVCommon::Container
