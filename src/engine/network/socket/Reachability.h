#pragma once

#include "engine/core/Bytes.h"

#include <optional>

namespace Engine::Reachability {

/// Whether any network interface is up. Loopback counts, since a game can be hosted and joined over it alone.
/// Cheap enough for every frame: the system is asked at most once a second. Main thread only.
bool IsNetworkReachable();

/// The physical address of the first interface that is up, loopback aside; empty if there is none.
Bytes HardwareAddress();

/// Fixes the answer of `IsNetworkReachable`, for tests; none goes back to asking the system.
void Override(std::optional<bool> reachable);

} // namespace Engine::Reachability
