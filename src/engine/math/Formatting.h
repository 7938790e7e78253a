/*
 * Lets fmt print a `Vector3` with two decimals per component; the inherited string formatter only
 * supplies the parsing of the format spec.
 */
#pragma once

#include "engine/math/Vector.h"

#include <fmt/format.h>

/// "(1.00, 2.50, -3.00)", for the log.
template <>
struct fmt::formatter<Engine::Vector3> : fmt::formatter<fmt::string_view> {
    auto format(Engine::Vector3 vector, fmt::format_context& context) const {
        return fmt::format_to(context.out(), "({:.2f}, {:.2f}, {:.2f})", vector.x, vector.y, vector.z);
    }
};
