/*
 * Copies the tracked pose into the node whenever `Xr` announces a frame, and for the head also
 * passes the eye views and render target to the camera. The subscription lasts while the component
 * is enabled.
 */
#include "engine/xr/TrackedPose.h"

#include "engine/core/Application.h"
#include "engine/render/RenderTarget.h"
#include "engine/xr/Xr.h"

namespace Engine {

void TrackedPose::OnEnable() {
    if (Xr* xr = FindDevice<Xr>()) {
        xr->FrameChanged.Subscribe(*this, &TrackedPose::Follow);
    }
}

void TrackedPose::OnDisable() {
    if (Xr* xr = FindDevice<Xr>()) {
        xr->FrameChanged.Unsubscribe(*this);
    }
}

void TrackedPose::Follow() {
    const std::optional<XrFrame>& frame = GetDevice<Xr>().Frame();
    // Stays at the origin without a frame; an untracked controller falls back to the same pose.
    XrPose pose;
    if (frame && mSource == Source::Head) {
        pose = frame->head;
    } else if (frame) {
        pose = (mSource == Source::LeftHand ? frame->left : frame->right).pose.value_or(XrPose());
    }
    GetNode().SetLocalPosition(pose.position);
    GetNode().SetLocalRotation(pose.rotation);

    if (Camera* camera = mSource == Source::Head ? GetNode().GetComponent<Camera>() : nullptr) {
        // Clearing the eyes ends stereo drawing once the headset stops.
        camera->eyes = frame ? std::optional(frame->eyes) : std::nullopt;
        std::shared_ptr<RenderTarget> eyeTarget = frame ? GetDevice<Xr>().Backend().EyeTarget() : nullptr;
        // A target that the game gave the camera itself is left alone.
        if (eyeTarget || (mEyeTarget && camera->target == mEyeTarget)) {
            camera->target = eyeTarget;
        }
        // Remembered so that, after a stop, the camera's target is recognised as the headset's and
        // cleared.
        mEyeTarget = std::move(eyeTarget);
    }
}

} // namespace Engine
