#pragma once

#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace Engine {

class RenderTarget;

/// In tracking space: metres from the middle of the play area's floor.
struct XrPose {
    Vector3 position;
    Quaternion rotation;
};

struct XrController {
    /// Nothing while the headset does not see the controller. It points along +z.
    std::optional<XrPose> pose;
    Vector2 thumbstick;
    bool trigger = false;
    bool grip = false;
    bool primaryButton = false;
    bool secondaryButton = false;
    bool menuButton = false;
    /// Where the hand holds the controller, if the headset tells it apart from `pose`.
    std::optional<XrPose> gripPose;
};

/// A hand that the headset sees by itself, without a controller.
struct XrHand {
    bool tracked = false;
    XrPose palm;
    /// It points along the finger.
    XrPose indexTip;
    /// Metres between the tips of the thumb and the index finger.
    float pinchDistance = 0;
    /// Degrees by which the index, middle, ring and little finger are bent at their first knuckle.
    std::array<float, 4> fingerBends{};
};

/// The headset as it will stand when the coming frame is shown.
struct XrFrame {
    XrPose head;
    /// Left and right, relative to the head.
    std::array<EyeView, 2> eyes;
    XrController left;
    XrController right;
    /// Left and right, where the headset tracks hands.
    std::array<XrHand, 2> hands;
};

struct XrDisplay {
    /// Names the runtime, and through it the headset's family.
    std::string id;
    std::string deviceName;
    /// Pixels of one eye's picture.
    Vector2Int eyeSize;
};

/// One kind of headset runtime. `Xr` calls it in the order `Load`, `Start`, then `Poll`, `NextFrame` and, once the
/// cameras have drawn, `SubmitFrame` once a frame, `Stop`, `Unload`. Main thread only.
class XrBackend {
public:
    enum class LoadResult { Pending, Loaded, Failed };
    /// What the runtime asks of the game: to go on, to show the game again after a stop, to stop showing it, or to
    /// let go of the headset.
    enum class Request { None, Start, Stop, Unload };

    virtual ~XrBackend() = default;

    /// Looks for the runtime and its headset. It is called again each frame while it answers `Pending`.
    virtual LoadResult Load() = 0;
    virtual void Unload() {}
    virtual void Start() {}
    virtual void Stop() {}

    /// Once a frame while loaded, before `NextFrame`; also while stopped, so that the runtime can ask for a start.
    virtual Request Poll() { return Request::None; }

    virtual XrDisplay Display() const = 0;
    /// May wait until the headset is ready for the next frame, which paces the game.
    virtual XrFrame NextFrame() = 0;
    /// Shows the eyes that the head's camera has drawn since `NextFrame`.
    virtual void SubmitFrame() {}
    /// Where the head's camera draws the left and the right eye side by side; null for the window.
    virtual std::shared_ptr<RenderTarget> EyeTarget() { return nullptr; }

    /// Whether the room is to show wherever the picture is transparent.
    virtual void SetPassthrough(bool /*enabled*/) {}
    virtual bool OffersPassthrough() const { return false; }

    /// A pulse in one controller.
    virtual void Vibrate(bool /*rightHand*/, float /*seconds*/) {}
};

/// For a machine without a headset: it never loads.
class NoHeadset final : public XrBackend {
public:
    LoadResult Load() override { return LoadResult::Failed; }
    XrDisplay Display() const override { return {}; }
    XrFrame NextFrame() override { return {}; }
};

} // namespace Engine
