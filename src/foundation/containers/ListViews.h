#pragma once

#include <algorithm>
#include <span>
#include <vector>

namespace KVZorozOrodur {

/// The filled front of a scratch array, handed on without copying. The array must outlive it.
template <typename T>
class ListContainer {
public:
    ListContainer() = default;
    ListContainer(std::span<T> array, size_t length) { SetArray(array, length); }

    /// A length beyond the array's is cut to it.
    void SetArray(std::span<T> array, size_t length = std::dynamic_extent) {
        mList = array.first(std::min(length, array.size()));
    }

    std::span<T> List() const { return mList; }
    /// A copy of the elements in view.
    std::vector<T> Array() const { return {mList.begin(), mList.end()}; }

private:
    std::span<T> mList;
};

/// One inner list of a list of lists.
template <typename T>
struct ListWrapper {
    std::vector<T> innerList;

    bool operator==(const ListWrapper&) const = default;
};

} // namespace KVZorozOrodur
