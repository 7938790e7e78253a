#pragma once

#include "support/ChildProcess.h"

namespace Testing {

/// An X display of the test's own, on which SDL opens real windows, for as long as it lives. Make it before the window
/// and let it outlive the window.
class PrivateDisplay {
public:
    PrivateDisplay(int width = 320, int height = 240);
    PrivateDisplay(const PrivateDisplay&) = delete;
    ~PrivateDisplay();

private:
    ChildProcess mServer;
};

} // namespace Testing
