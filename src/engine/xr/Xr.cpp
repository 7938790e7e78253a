/*
 * Steers a back end through the states unloaded, loaded and running, and passes its frames on to
 * the game. `BeginFrame` first obeys the runtime's request and then fetches a frame while running;
 * `Render` submits the finished picture. `SetFrame` is the one place where a frame is replaced: it
 * sends controller changes to `Input`, stores the frame and raises `FrameChanged`.
 */
#include "engine/xr/Xr.h"

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/xr/OpenXrHeadset.h"
#include "engine/xr/SimulatedHeadset.h"

namespace Engine {

namespace {

// Compares two states and sends only the differences, so a held button is reported once. Pressing
// the left trigger sends 1 to "<XRController>{LeftHand}/triggerPressed", and letting go sends 0.
void SendChanges(Input& input, std::string_view hand, const XrController& before, const XrController& now) {
    static constexpr std::pair<std::string_view, bool XrController::*> kButtons[] = {
        {"triggerPressed", &XrController::trigger},
        {"gripPressed", &XrController::grip},
        {"primaryButton", &XrController::primaryButton},
        {"secondaryButton", &XrController::secondaryButton},
        {"menuButton", &XrController::menuButton}};
    const auto pathOf = [&](std::string_view control) { return fmt::format("<XRController>{{{}}}/{}", hand, control); };

    for (const auto& [control, button] : kButtons) {
        if (now.*button != before.*button) {
            input.SendControl(pathOf(control), now.*button ? 1.0f : 0.0f);
        }
    }
    if (now.thumbstick != before.thumbstick) {
        input.SendControl(pathOf("thumbstick"), now.thumbstick);
    }
}

} // namespace

Xr::Xr(std::unique_ptr<XrBackend> backend) : mBackend(std::move(backend)) {}

Xr::~Xr() {
    // Calls the back end directly, because `Stop` would also send input and raise `FrameChanged`
    // during destruction.
    if (mState == State::Running) {
        mBackend->Stop();
    }
    if (IsLoaded()) {
        mBackend->Unload();
    }
}

Xr& Xr::AddTo(Application& application, bool simulatedHeadset) {
    if (!simulatedHeadset) {
        return application.AddDevice<Xr>(std::make_unique<OpenXrHeadset>());
    }
    Xr& xr = application.AddDevice<Xr>(std::make_unique<SimulatedHeadset>());
    // The simulated back end loads at the first call, so `Start` finds it loaded.
    xr.ContinueLoading();
    xr.Start();
    return xr;
}

bool Xr::IsActive() {
    const Xr* xr = FindDevice<Xr>();
    return xr && xr->mState == State::Running;
}

Routine Xr::Load() {
    // Testing `IsLoaded` first keeps a loaded back end from being loaded again. A failure ends the
    // loop with the state still unloaded, so a later call can try again.
    while (!IsLoaded() && ContinueLoading() == XrBackend::LoadResult::Pending) {
        co_await NextFrame();
    }
}

void Xr::Start() {
    if (mState == State::Loaded) {
        mBackend->Start();
        mState = State::Running;
    }
}

void Xr::Stop() {
    if (mState == State::Running) {
        mBackend->Stop();
        // Changed before `SetFrame`, so listeners already find `IsActive` false.
        mState = State::Loaded;
        SetFrame(std::nullopt);
    }
}

void Xr::Unload() {
    Stop();
    if (IsLoaded()) {
        mBackend->Unload();
        mState = State::Unloaded;
    }
}

std::optional<XrDisplay> Xr::Display() const {
    return IsLoaded() ? std::optional(mBackend->Display()) : std::nullopt;
}

void Xr::Vibrate(bool rightHand, float seconds) {
    if (mState == State::Running) {
        mBackend->Vibrate(rightHand, seconds);
    }
}

void Xr::BeginFrame() {
    if (IsLoaded()) {
        // Polled while stopped too, since the request to start arrives this way. The state is
        // tested afresh below: a start yields a frame at once, and a stop prevents one.
        FollowRequest(mBackend->Poll());
    }
    if (mState == State::Running) {
        SetFrame(mBackend->NextFrame());
    }
}

void Xr::Render() {
    if (mState == State::Running) {
        mBackend->SubmitFrame();
    }
}

void Xr::FollowRequest(XrBackend::Request request) {
    switch (request) {
    case XrBackend::Request::None:
        break;
    case XrBackend::Request::Start:
        Start();
        break;
    case XrBackend::Request::Stop:
        Stop();
        break;
    case XrBackend::Request::Unload:
        Unload();
        break;
    }
}

XrBackend::LoadResult Xr::ContinueLoading() {
    const XrBackend::LoadResult result = mBackend->Load();
    if (result == XrBackend::LoadResult::Loaded) {
        mState = State::Loaded;
    }
    return result;
}

void Xr::SetFrame(const std::optional<XrFrame>& frame) {
    if (Input* input = FindDevice<Input>()) {
        // A missing frame counts as controllers at rest, so stopping the headset releases held
        // buttons and centres the thumbsticks.
        const XrFrame before = mFrame.value_or(XrFrame());
        const XrFrame now = frame.value_or(XrFrame());
        SendChanges(*input, "LeftHand", before.left, now.left);
        SendChanges(*input, "RightHand", before.right, now.right);
    }
    // Must be stored before the event, because listeners read it through `Frame`.
    mFrame = frame;
    FrameChanged.Raise();
}

} // namespace Engine
