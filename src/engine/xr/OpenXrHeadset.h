#pragma once

#include "engine/xr/XrBackend.h"

#include <memory>

namespace Engine {

/// A real headset, reached through the system's OpenXR loader and whichever runtime it names. The session shares the
/// window's GL context: the head's camera draws both eyes side by side into `EyeTarget`, and each half is copied into
/// that eye's swapchain. Main thread only; `Start` needs the window.
class OpenXrHeadset final : public XrBackend {
public:
    OpenXrHeadset();
    ~OpenXrHeadset() override;

    LoadResult Load() override;
    void Unload() override;
    void Start() override;
    void Stop() override;
    Request Poll() override;

    XrDisplay Display() const override;
    XrFrame NextFrame() override;
    void SubmitFrame() override;
    std::shared_ptr<RenderTarget> EyeTarget() override;

    void SetPassthrough(bool enabled) override;
    bool OffersPassthrough() const override;
    void Vibrate(bool rightHand, float seconds) override;

private:
    struct Runtime;

    std::unique_ptr<Runtime> mRuntime;
};

} // namespace Engine
