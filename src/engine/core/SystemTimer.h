#pragma once

#include "engine/core/Ref.h"

#include <functional>

namespace Engine {

/// Calls back after a span of real time, whatever the time scale and whichever nodes are active. It fires on the main
/// thread at the start of a frame, so a test advances it by stepping. It stops when it is destroyed.
class SystemTimer final : public Object {
public:
    SystemTimer() = default;
    SystemTimer(const SystemTimer&) = delete;

    /// Each replaces what was started before.
    void StartOnce(double seconds, std::function<void()> callback);
    void StartRepeating(double seconds, std::function<void()> callback);
    void Stop();
    bool IsRunning() const { return mCallback != nullptr; }

private:
    void Poll();

    std::function<void()> mCallback;
    double mInterval = 0.0;
    double mDueTime = 0.0;
    bool mRepeats = false;
};

} // namespace Engine
