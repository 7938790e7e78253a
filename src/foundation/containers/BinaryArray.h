#pragma once

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

namespace KVCommon::Container {

/// Values kept in ascending order of their keys, as two parallel lists.
///
/// A key that ties goes directly before the equal key that the bisection meets. The order in which chunks are loaded
/// and sphere cells are visited follows from that rule, so it must not be traded for a stable sort.
template <typename Key, typename Value>
class BinaryArray {
public:
    BinaryArray() = default;
    /// Keeps only the `maxEntries` smallest keys.
    explicit BinaryArray(int maxEntries) : mMaxEntries(maxEntries) {}

    const std::vector<Key>& KeyList() const { return mKeyList; }
    const std::vector<Value>& ValueList() const { return mValueList; }
    int Count() const { return static_cast<int>(mKeyList.size()); }

    void Add(Key key, Value value) {
        int index = GetFloorIndex(key);
        if (index < Count() && mKeyList[index] < key) {
            ++index;
        }
        mKeyList.insert(mKeyList.begin() + index, std::move(key));
        mValueList.insert(mValueList.begin() + index, std::move(value));
        if (Count() > mMaxEntries) {
            mKeyList.pop_back();
            mValueList.pop_back();
        }
    }

    /// The index of an equal key, else of the largest key below; 0 below the first key and `Count()` above the last.
    int GetFloorIndex(const Key& key) const {
        if (mKeyList.empty() || mKeyList.back() < key) {
            return Count();
        }
        int low = 0;
        int high = Count() - 1;
        int middle = Count() / 2;
        while (high - low > 1) {
            if (key < mKeyList[middle]) {
                high = middle;
                middle = high - (high - low) / 2;
            } else if (mKeyList[middle] < key) {
                low = middle;
                middle = low + (high - low) / 2;
            } else {
                return middle;
            }
        }
        const bool isLastKey = mKeyList[low] < key && !(key < mKeyList.back());
        return isLastKey ? Count() - 1 : low;
    }

    /// The value at the floor position, clamped to the entries. Throws `std::out_of_range` on an empty array.
    const Value& Search(const Key& key) const {
        if (mValueList.empty()) {
            throw std::out_of_range("Sorted array is empty");
        }
        return mValueList[std::min(GetFloorIndex(key), Count() - 1)];
    }

    void Clear() {
        mKeyList.clear();
        mValueList.clear();
    }

private:
    std::vector<Key> mKeyList;
    std::vector<Value> mValueList;
    int mMaxEntries = std::numeric_limits<int>::max();
};

template <typename Value>
using BinaryFloatArray = BinaryArray<float, Value>;

template <typename Value>
class BinaryIntArray : public BinaryArray<int, Value> {
public:
    struct Interpolators {
        Value a;
        Value b;
        float t; ///< 0 at `a`, 1 at `b`; negative below the first key.
    };

    using BinaryArray<int, Value>::BinaryArray;

    /// The two entries round `key`. Throws `std::out_of_range` on an empty array or above the last key.
    Interpolators GetInterpolatorsByKey(int key) const {
        const std::vector<int>& keys = this->KeyList();
        const int from = this->GetFloorIndex(key);
        if (from == this->Count()) {
            throw std::out_of_range("Key lies above the last entry");
        }
        const int to = std::min(from + 1, this->Count() - 1);
        const double span = static_cast<double>(keys[to]) - keys[from];
        const double t = span == 0 ? 1 : (static_cast<double>(key) - keys[from]) / span;
        return {this->ValueList()[from], this->ValueList()[to], static_cast<float>(t)};
    }
};

} // namespace KVCommon::Container
