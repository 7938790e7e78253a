#pragma once

#include "support/ChildProcess.h"
#include "support/TemporaryFolder.h"

#include <optional>

namespace Testing {

/// A dedicated host of one world, in a process and a data folder of its own, at a port of this machine. It can be
/// stopped and started again on the same world, and is killed at the latest when this object or the test ends.
class DedicatedHost {
public:
    explicit DedicatedHost(uint16_t port) : mPort(port) {}

    bool IsRunning() const { return mProcess.has_value(); }
    /// Until its world has loaded; nothing if it runs.
    void Start();
    /// As SIGTERM asks, which saves the world. Throws unless it ends well.
    void Stop();
    /// Throws if it has ended by itself or logged an exception.
    void Check();
    /// Of its last run.
    std::string EndOfLog();

private:
    /// Fails at the first new line that tells of a fault.
    void ReadLog();
    [[noreturn]] void Fail(std::string_view what);

    const uint16_t mPort;
    TemporaryFolder mDataHome;
    std::optional<ChildProcess> mProcess;
    size_t mCheckedLength = 0;
    std::string mEndOfLog;
};

} // namespace Testing
