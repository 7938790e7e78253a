#pragma once

#include "engine/xr/XrBackend.h"

namespace Engine {

class Input;

/// A headset without hardware, whose two eyes stand side by side in the window. A person moves its head and hands with
/// mouse and keys (see docs/vr.md); a test sets `scripted` and writes `head`, `left` and `right` itself.
class SimulatedHeadset final : public XrBackend {
public:
    XrPose head;
    XrController left;
    XrController right;
    bool scripted = false;

    SimulatedHeadset();

    LoadResult Load() override { return LoadResult::Loaded; }
    XrDisplay Display() const override;
    XrFrame NextFrame() override;

    /// `SimulatedRoom` supplies what there is to see.
    void SetPassthrough(bool enabled) override { mPassthrough = enabled; }
    bool IsPassthrough() const { return mPassthrough; }
    bool OffersPassthrough() const override { return true; }

private:
    /// How a person holds the headset and the controllers.
    struct Stance {
        float yaw = 0;
        float pitch = 0;
        float eyeHeight = 1.6f;
        /// Relative to the head, at the distance at which menus open.
        Vector3 leftHand{-0.2f, -0.24f, 0.38f};
        Vector3 rightHand{0.12f, -0.16f, 0.38f};
        bool showsLeftPalm = false;
        bool showsRightPalm = false;
    };

    void ReadMovement(const Input& input);
    void ReadButtons(const Input& input);
    void TakeStance();

    Stance mStance;
    bool mPassthrough = false;
};

} // namespace Engine
