#pragma once

#include <cstdint>
#include <unordered_map>

namespace Brickvale {
class Materials;
}

/// First-generation worlds numbered the variants of facing blocks differently.
namespace Brickvale::ConversionMapping {

/// From the old block value to the present one.
using Map = std::unordered_map<uint32_t, uint32_t>;

/// Covers every facing type below the database's node, active or not, whose number has changed.
Map CreateMapping(const Materials& materials);

} // namespace Brickvale::ConversionMapping
