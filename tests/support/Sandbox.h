#pragma once

#include "support/TemporaryFolder.h"

namespace Testing {

/// Points the environment at a data folder and ports of its own, keeps all traffic on this machine, and hides the
/// display and the sound card. Every test runs in one, and the processes that it starts inherit it.
class Sandbox {
public:
    Sandbox();

private:
    TemporaryFolder mDataHome;
};

} // namespace Testing
