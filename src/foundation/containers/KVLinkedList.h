#pragma once

#include <algorithm>
#include <list>
#include <stdexcept>
#include <utility>

namespace KVCommon::Container {

/// A work list that grows at either end and is served from the front. It has no lock of its own.
template <typename T>
class KVLinkedList {
public:
    using Iterator = typename std::list<T>::const_iterator;

    int Count() const { return static_cast<int>(mNodes.size()); }
    bool IsEmpty() const { return mNodes.empty(); }

    /// The element at the front. Throws `std::out_of_range` on an empty list.
    const T& First() const { return Filled().front(); }
    /// The element at the back. Throws `std::out_of_range` on an empty list.
    const T& End() const { return Filled().back(); }

    void AddFirst(T element) { mNodes.push_front(std::move(element)); }
    void AddLast(T element) { mNodes.push_back(std::move(element)); }

    /// False on an empty list.
    bool RemoveFirst() {
        if (mNodes.empty()) {
            return false;
        }
        mNodes.pop_front();
        return true;
    }

    /// The first equal element, or `end()`. Linear time.
    Iterator Find(const T& element) const { return std::ranges::find(mNodes, element); }
    bool Contains(const T& element) const { return Find(element) != end(); }

    /// Takes out the first equal element only.
    bool Remove(const T& element) {
        const Iterator node = Find(element);
        if (node == end()) {
            return false;
        }
        mNodes.erase(node);
        return true;
    }

    void Clear() { mNodes.clear(); }

    Iterator begin() const { return mNodes.begin(); }
    Iterator end() const { return mNodes.end(); }

private:
    const std::list<T>& Filled() const {
        if (mNodes.empty()) {
            throw std::out_of_range("Linked list is empty");
        }
        return mNodes;
    }

    std::list<T> mNodes;
};

} // namespace KVCommon::Container
