/*
 * Runs a timer by comparing real time with a due time whenever the application's `FrameStarted`
 * event calls `Poll`. A callback that is set marks the timer as started and subscribed, so
 * `StartOnce` and `Stop` change both together.
 */
#include "engine/core/SystemTimer.h"

#include "engine/core/Application.h"
#include "engine/core/Time.h"

namespace Engine {

void SystemTimer::StartOnce(double seconds, std::function<void()> callback) {
    Stop();
    mCallback = std::move(callback);
    mInterval = seconds;
    mDueTime = Time::RealNow() + seconds;
    mRepeats = false;
    Application::Current().FrameStarted.Subscribe(*this, &SystemTimer::Poll);
}

void SystemTimer::StartRepeating(double seconds, std::function<void()> callback) {
    StartOnce(seconds, std::move(callback));
    // Set last, as `StartOnce` clears it.
    mRepeats = true;
}

void SystemTimer::Stop() {
    if (std::exchange(mCallback, nullptr) && Application::Exists()) {
        Application::Current().FrameStarted.Unsubscribe(*this);
    }
}

void SystemTimer::Poll() {
    if (Time::RealNow() < mDueTime) {
        return;
    }
    // Copied, as the callback may restart or destroy this timer.
    const std::function<void()> callback = mCallback;
    // Counts from now, so a long frame brings one call and not a burst to catch up. It must
    // precede the callback, which may set a new due time or destroy the timer.
    mDueTime = Time::RealNow() + mInterval;
    if (!mRepeats) {
        Stop();
    }
    callback();
}

} // namespace Engine
