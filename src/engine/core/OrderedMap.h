#pragma once

#include <list>
#include <unordered_map>
#include <utility>

namespace Engine {

/// A hash map that iterates in insertion order. Entries stay where they are until they are removed.
template <class Key, class Value, class Hash = std::hash<Key>>
class OrderedMap {
public:
    using Entry = std::pair<const Key, Value>;

    OrderedMap() = default;
    OrderedMap(OrderedMap&&) noexcept = default;
    OrderedMap(const OrderedMap& other) {
        for (const auto& [key, value] : other) {
            Add(key, value);
        }
    }

    OrderedMap& operator=(OrderedMap other) noexcept {
        mEntries.swap(other.mEntries);
        mIndex.swap(other.mIndex);
        return *this;
    }

    size_t Count() const { return mEntries.size(); }
    bool IsEmpty() const { return mEntries.empty(); }
    bool Contains(const Key& key) const { return mIndex.contains(key); }

    /// Null if the key is absent.
    Value* Find(const Key& key) { return const_cast<Value*>(std::as_const(*this).Find(key)); }
    const Value* Find(const Key& key) const {
        const auto found = mIndex.find(key);
        return found == mIndex.end() ? nullptr : &found->second->second;
    }

    /// False, and nothing changes, if the key is present.
    bool Add(const Key& key, Value value) {
        const auto [slot, added] = mIndex.try_emplace(key);
        if (added) {
            slot->second = mEntries.emplace(mEntries.end(), key, std::move(value));
        }
        return added;
    }

    /// Appends a default value if the key is absent.
    Value& operator[](const Key& key) {
        if (Value* value = Find(key)) {
            return *value;
        }
        Add(key, Value());
        return mEntries.back().second;
    }

    bool Remove(const Key& key) {
        const auto removed = mIndex.extract(key);
        if (removed) {
            mEntries.erase(removed.mapped());
        }
        return !removed.empty();
    }

    void Clear() {
        mIndex.clear();
        mEntries.clear();
    }

    auto begin() { return mEntries.begin(); }
    auto end() { return mEntries.end(); }
    auto begin() const { return mEntries.begin(); }
    auto end() const { return mEntries.end(); }

private:
    std::list<Entry> mEntries;
    std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> mIndex;
};

} // namespace Engine
