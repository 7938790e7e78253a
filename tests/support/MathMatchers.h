/*
 * Lets GoogleTest show vectors as coordinates in its failure messages, and matches values by their
 * distance. The PrintTo overloads stand in the vectors' own namespace because GoogleTest finds
 * them by argument-dependent lookup.
 */
#pragma once

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"

#include <gmock/gmock.h>

namespace Engine {

inline void PrintTo(Vector2 v, std::ostream* out) {
    *out << '(' << v.x << ", " << v.y << ')';
}

inline void PrintTo(Vector3 v, std::ostream* out) {
    *out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

inline void PrintTo(Vector3Int v, std::ostream* out) {
    *out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

} // namespace Engine

namespace Testing {

/// `EXPECT_THAT(position, IsNear(Vector3(1, 2, 3), 0.01f))`
MATCHER_P2(IsNear, expected, tolerance, "") {
    return Engine::Distance(arg, expected) <= tolerance;
}

template <Engine::FloatVector V>
auto IsNear(V expected) {
    // Two arguments select the matcher above, not this template again.
    return IsNear(expected, 1e-4f);
}

} // namespace Testing
