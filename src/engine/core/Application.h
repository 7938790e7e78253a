#pragma once

#include "engine/core/Device.h"
#include "engine/core/Event.h"
#include "engine/core/FrameClock.h"
#include "engine/core/Scene.h"

#include <optional>

namespace Engine {

/// Owns the scene and the devices, and runs the frame. There is at most one at a time, on the main thread.
class Application {
public:
    /// The player closed the window. If nobody has subscribed, that quits.
    Event<> CloseRequested;
    /// Raised in each frame after the devices' `BeginFrame`.
    Event<> FrameStarted;

    /// `arguments` is the command line without the program's name.
    explicit Application(std::vector<std::string> arguments = {});
    Application(const Application&) = delete;
    /// Calls `OnQuit` unless `Run` has, then destroys the scene, then the devices.
    ~Application();

    static Application& Current();
    static bool Exists();

    const std::vector<std::string>& Arguments() const { return mArguments; }
    Scene& GetScene() { return mScene; }
    FrameClock& Clock() { return mClock; }

    template <std::derived_from<Device> T, class... Args>
    T& AddDevice(Args&&... arguments) {
        return static_cast<T&>(*mDevices.emplace_back(std::make_unique<T>(std::forward<Args>(arguments)...)));
    }

    template <class T>
    T* FindDevice() const {
        for (const auto& device : mDevices) {
            if (T* match = dynamic_cast<T*>(device.get())) {
                return match;
            }
        }
        return nullptr;
    }

    /// Runs frames by the system clock until a quit is requested, which SIGINT and SIGTERM do too, then calls
    /// `OnQuit` while the scene is whole. Returns the exit code.
    int Run();
    /// Runs one frame as if `seconds` had passed.
    void Step(float seconds);

    /// `Run` sleeps so as to stay at this many frames a second; 0 or less lifts the cap.
    void SetTargetFrameRate(int framesPerSecond) { mTargetFrameRate = framesPerSecond; }
    int TargetFrameRate() const { return mTargetFrameRate; }

    /// Ends `Run` after the present frame. A failure code is never replaced.
    void RequestQuit(int exitCode = 0);
    /// For the window: raises `CloseRequested`, or quits.
    void RequestClose();
    bool IsQuitRequested() const { return mExitCode.has_value(); }
    int ExitCode() const { return mExitCode.value_or(0); }
    /// True from the first `OnQuit` on.
    bool IsShuttingDown() const { return mShuttingDown; }

private:
    void BeginShutdown();
    void CallDevices(void (Device::*hook)());

    std::vector<std::string> mArguments;
    FrameClock mClock;
    std::vector<std::unique_ptr<Device>> mDevices;
    Scene mScene;
    std::optional<int> mExitCode;
    int mTargetFrameRate = 0;
    bool mShuttingDown = false;
};

/// The current application's device of that type; null if it has none, or if there is no application.
template <class T>
T* FindDevice() {
    return Application::Exists() ? Application::Current().FindDevice<T>() : nullptr;
}

/// For a device that must be there.
template <class T>
T& GetDevice() {
    T* device = FindDevice<T>();
    BV_ASSERT(device != nullptr);
    return *device;
}

} // namespace Engine
