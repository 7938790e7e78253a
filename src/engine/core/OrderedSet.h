/*
 * Wraps an OrderedMap whose values are empty, which gives the set the map's hashing, insertion
 * order and unmoving entries. Each call on the set passes straight to the map, and iteration walks
 * the map's entry list, showing only the key of each pair.
 */
#pragma once

#include "engine/core/OrderedMap.h"

#include <variant>

namespace Engine {

/// A hash set that iterates in insertion order.
template <class Key, class Hash = std::hash<Key>>
class OrderedSet {
    using Map = OrderedMap<Key, std::monostate, Hash>;

public:
    struct Iterator {
        using value_type = Key;
        using difference_type = std::ptrdiff_t;

        // Stays valid until its own entry is removed, as the nodes of a list do not move when
        // others come or go.
        typename std::list<typename Map::Entry>::const_iterator entry;

        const Key& operator*() const { return entry->first; }
        Iterator operator++(int) { return {entry++}; }
        Iterator& operator++() { return *this = {std::next(entry)}; }
        bool operator==(const Iterator&) const = default;
    };

    size_t Count() const { return mMap.Count(); }
    bool IsEmpty() const { return mMap.IsEmpty(); }
    bool Contains(const Key& key) const { return mMap.Contains(key); }
    /// False, and the key keeps its place, if it is present.
    bool Add(const Key& key) { return mMap.Add(key, {}); }
    bool Remove(const Key& key) { return mMap.Remove(key); }
    void Clear() { mMap.Clear(); }

    Iterator begin() const { return {mMap.begin()}; }
    Iterator end() const { return {mMap.end()}; }

private:
    Map mMap;
};

} // namespace Engine
