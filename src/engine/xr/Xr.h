#pragma once

#include "engine/core/Device.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/xr/XrBackend.h"

#include <memory>
#include <optional>

namespace Engine {

class Application;

/// The headset, if there is one. While it runs, `TrackedPose` components follow it, and its controllers drive the
/// "<XRController>" controls of `Input`. Add it after `Input`. Main thread only.
class Xr final : public Device {
public:
    /// There is a new `Frame`, or the headset has just stopped.
    Event<> FrameChanged;

    explicit Xr(std::unique_ptr<XrBackend> backend = std::make_unique<NoHeadset>());
    ~Xr() override;

    /// Adds the device: with a simulated headset that runs from the first frame, or else with whichever real one the
    /// system's OpenXR runtime finds when the game asks for it.
    static Xr& AddTo(Application& application, bool simulatedHeadset);

    /// Whether the application has a headset that shows the game.
    static bool IsActive();

    /// Ends when the back end has loaded or has failed to.
    Routine Load();
    bool IsLoaded() const { return mState != State::Unloaded; }
    /// Does nothing unless loaded.
    void Start();
    void Stop();
    /// Stops first, if need be.
    void Unload();

    /// Nothing unless loaded.
    std::optional<XrDisplay> Display() const;
    /// Nothing unless running.
    const std::optional<XrFrame>& Frame() const { return mFrame; }

    void SetPassthrough(bool enabled) { mBackend->SetPassthrough(enabled); }
    bool OffersPassthrough() const { return mBackend->OffersPassthrough(); }

    /// Does nothing unless running.
    void Vibrate(bool rightHand, float seconds);

    XrBackend& Backend() { return *mBackend; }

    void BeginFrame() override;
    /// After the renderer's: hands the eyes' pictures on.
    void Render() override;

private:
    enum class State { Unloaded, Loaded, Running };

    XrBackend::LoadResult ContinueLoading();
    void FollowRequest(XrBackend::Request request);
    void SetFrame(const std::optional<XrFrame>& frame);

    std::unique_ptr<XrBackend> mBackend;
    std::optional<XrFrame> mFrame;
    State mState = State::Unloaded;
};

} // namespace Engine
