#pragma once

#include <cstdint>

namespace Testing {

/// A port that is free for both UDP and TCP, and that no other test process is given while this one runs.
uint16_t FreePort();

} // namespace Testing
