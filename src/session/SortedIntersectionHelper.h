#pragma once

#include "engine/math/Vector.h"
#include "foundation/containers/Tuples.h"

#include <cstdint>
#include <vector>

namespace KVZorozOrodur {

/// The nearest contacts of a sphere, nearest first, up to a capacity that is fixed at construction. A contact that is
/// no nearer than all that a full list holds is dropped; of equal distances the one added first stays in front.
class SortedIntersectionHelper {
public:
    /// A point in world space and the normal of the triangle that it lies on.
    using Contact = KVCommon::Container::Touple<Engine::Vector3, Engine::Vector3>;

    /// Squared; empty slots hold the largest float.
    std::vector<float> distance;
    std::vector<Contact> hitPointsNormals;
    int32_t entries = 0;

    explicit SortedIntersectionHelper(int32_t capacity);

    void Clear();
    void Add(float squaredDistance, Engine::Vector3 point, Engine::Vector3 normal);
    int32_t Count() const { return entries; }
};

} // namespace KVZorozOrodur
