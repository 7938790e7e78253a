#pragma once

#include <cstdint>

namespace Engine {

/// 64 bits from the operating system's cryptographic source, for values that a stranger must not guess.
uint64_t SecureRandomBits();

} // namespace Engine
