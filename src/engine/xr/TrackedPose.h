#pragma once

#include "engine/core/Component.h"

#include <memory>

namespace Engine {

class RenderTarget;

/// Gives its node the local pose of the head or of a controller at the start of each frame, so the parent stands for
/// the play area. Whatever is not tracked rests at the parent's origin. A camera on the head's node draws in stereo,
/// into the headset's own picture where it has one.
class TrackedPose final : public Component {
public:
    enum class Source { Head, LeftHand, RightHand };

    explicit TrackedPose(Source source) : mSource(source) {}

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Follow();

    Source mSource;
    /// The headset's picture that the camera was last given.
    std::shared_ptr<RenderTarget> mEyeTarget;
};

} // namespace Engine
