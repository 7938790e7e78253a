#pragma once

namespace KVCommon::Container {

/// Three-way order: negative when `a` sorts before `b`, zero when they tie, positive when it sorts after.
template <typename T>
using Comparer = int (*)(const T& a, const T& b);

template <typename T>
int NaturalOrder(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

/// The natural order, except that it never reports a tie: of two equal keys, the first argument sorts after the second.
/// That is no strict weak order, so it is for `SortedMultiCollection` only, never for the standard library.
template <typename T>
int DuplicateKeyComparer(const T& a, const T& b) {
    return a < b ? -1 : 1;
}

} // namespace KVCommon::Container
