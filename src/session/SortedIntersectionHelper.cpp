/*
 * Keeps two parallel arrays of one fixed length in step: a slot holds a contact's squared distance
 * in one and its point and normal in the other, in ascending order with unused slots last.
 */
#include "session/SortedIntersectionHelper.h"

#include <algorithm>
#include <limits>

using namespace Engine;

namespace KVZorozOrodur {
namespace {

constexpr float kEmpty = std::numeric_limits<float>::max();

} // namespace

SortedIntersectionHelper::SortedIntersectionHelper(int32_t capacity)
    : distance(static_cast<size_t>(std::max(capacity, 0)), kEmpty), hitPointsNormals(distance.size()) {}

void SortedIntersectionHelper::Clear() {
    std::ranges::fill(distance, kEmpty);
    std::ranges::fill(hitPointsNormals, Contact{});
    entries = 0;
}

void SortedIntersectionHelper::Add(float squaredDistance, Vector3 point, Vector3 normal) {
    // With 1, 4, 9 held at capacity 3, a new 4 goes to slot 2, behind its equal, and 9 falls off
    // the end.
    const auto slot = std::ranges::upper_bound(distance, squaredDistance);
    if (slot == distance.end()) {
        return;
    }
    const auto index = slot - distance.begin();
    std::shift_right(slot, distance.end(), 1);
    std::shift_right(hitPointsNormals.begin() + index, hitPointsNormals.end(), 1);
    *slot = squaredDistance;
    hitPointsNormals[static_cast<size_t>(index)] = {point, normal};
    entries = std::min(entries + 1, static_cast<int32_t>(distance.size()));
}

} // namespace KVZorozOrodur
