/*
 * Runs the frames and fixes the order within each: devices begin, fixed steps, update phases, then
 * the devices' update, rendering and end. `Run` measures real time and passes it to `Step`, which
 * can also be called directly. Everything finds the one application through `gCurrent`.
 */
#include "engine/core/Application.h"

#include "engine/core/QuitSignal.h"

#include <chrono>
#include <thread>

namespace Engine {

namespace {

Application* gCurrent = nullptr;

} // namespace

Application::Application(std::vector<std::string> arguments) : mArguments(std::move(arguments)) {
    BV_ASSERT(gCurrent == nullptr);
    gCurrent = this;
}

Application::~Application() {
    BeginShutdown();
    // The scene goes while the devices still exist, as components such as `AudioListener` look for
    // theirs when they are disabled.
    mScene.Clear();
    while (!mDevices.empty()) {
        // Devices go in reverse order of adding. Each leaves the list before it is destroyed, so a
        // search from its destructor cannot find it half gone.
        const std::unique_ptr<Device> last = std::move(mDevices.back());
        mDevices.pop_back();
    }
    gCurrent = nullptr;
}

Application& Application::Current() {
    BV_ASSERT(gCurrent != nullptr);
    return *gCurrent;
}

bool Application::Exists() {
    return gCurrent != nullptr;
}

int Application::Run() {
    using SteadyClock = std::chrono::steady_clock;
    constexpr std::chrono::nanoseconds kSecond = std::chrono::seconds(1);

    QuitSignal::Install();
    SteadyClock::time_point lastFrame = SteadyClock::now();
    SteadyClock::time_point nextFrame = lastFrame;
    while (!IsQuitRequested()) {
        const SteadyClock::time_point now = SteadyClock::now();
        Step(std::chrono::duration<float>(now - std::exchange(lastFrame, now)).count());

        if (QuitSignal::IsRaised()) {
            RequestQuit();
        } else if (mTargetFrameRate > 0) {
            // Counted from the last deadline, so that oversleeping does not add up; a late frame is not caught up on.
            nextFrame = std::max(nextFrame + kSecond / mTargetFrameRate, SteadyClock::now());
            // At 50 frames a second, a frame that takes 8 ms sleeps for 12. One that takes 30 ms
            // does not sleep, and the next deadline is 20 ms after its end.
            std::this_thread::sleep_until(nextFrame);
        }
    }
    BeginShutdown();
    return ExitCode();
}

void Application::Step(float seconds) {
    mClock.Advance(seconds);
    CallDevices(&Device::BeginFrame);
    FrameStarted.Raise();
    mScene.StartNewComponents();

    while (mClock.TakeFixedStep()) {
        mScene.RunPhase(Component::Phase::FixedUpdate);
        CallDevices(&Device::FixedStep);
    }

    mScene.RunPhase(Component::Phase::Update);
    mScene.mRoutines.ResumeAfterUpdate();
    mScene.RunPhase(Component::Phase::LateUpdate);
    CallDevices(&Device::EndUpdate);

    CallDevices(&Device::Render);
    mScene.mRoutines.ResumeAtEndOfFrame();
    CallDevices(&Device::EndFrame);
    // Comes last, so that it pulls nothing from under the phases and hooks of this frame.
    mScene.DestroyDoomed();
}

void Application::RequestQuit(int exitCode) {
    // A request for 3 after one for 0 gives 3, and a later 0 leaves it at 3.
    if (ExitCode() == 0) {
        mExitCode = exitCode;
    }
}

void Application::RequestClose() {
    if (CloseRequested.HasSubscribers()) {
        CloseRequested.Raise();
    } else {
        RequestQuit();
    }
}

void Application::BeginShutdown() {
    // The flag is set before the call, so a shutdown begun again from within it, or by the
    // destructor after `Run`, does nothing.
    if (!std::exchange(mShuttingDown, true)) {
        mScene.NotifyQuit();
    }
}

void Application::CallDevices(void (Device::*hook)()) {
    // By index, as a hook may add a device.
    for (size_t i = 0; i < mDevices.size(); ++i) {
        // A device added by a hook gets that same hook in this pass, as the size is read anew each
        // time.
        Guarded("a device", [&] { (*mDevices[i].*hook)(); });
    }
}

} // namespace Engine
