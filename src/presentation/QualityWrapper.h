#pragma once

#include "engine/core/Component.h"

#include <memory>

namespace Engine {
struct PipelineSettings;
}

namespace Brickvale {

/// Changes the shadow distance, render scale and MSAA on a private copy of the pipeline's settings.
class QualityWrapper final : public Engine::Component {
public:
    /// Makes no copy, so that every operation finds no pipeline.
    bool disabled = false;

    /// Makes and installs the copy on first use. Null when there is none.
    Engine::PipelineSettings* CachedRenderPipeline();

    /// A multiple of the shadow distance that was set at creation.
    void ChangeShadowFactor(float factor);

    void SetRenderScale(float scale);
    void ChangeRenderScale(float amount);
    void SetMSAA(int samples);

    /// Each is -1 without a pipeline.
    float CurrentRenderScale();
    int CurrentMSAASampleCount();
    int CurrentVSYNCCount();

protected:
    void OnCreate() override;

private:
    std::shared_ptr<Engine::PipelineSettings> mCachedRenderPipeline;
    float mShadowDistance = 0;
};

} // namespace Brickvale
