/*
 * Adjusts rendering quality on a copy of the pipeline settings that takes the place of the
 * installed ones. The setters and getters reach it through CachedRenderPipeline, which makes the
 * copy on the first call that can and returns the same one afterwards.
 */
#include "presentation/QualityWrapper.h"

#include "engine/core/Log.h"
#include "engine/render/RenderSettings.h"

using namespace Engine;

namespace Brickvale {

void QualityWrapper::OnCreate() {
    CachedRenderPipeline();
}

PipelineSettings* QualityWrapper::CachedRenderPipeline() {
    std::shared_ptr<PipelineSettings>& installed = RenderSettings::Current().pipeline;
    // A failed attempt caches nothing, so a later call tries again. Once the copy exists,
    // `disabled` is no longer consulted.
    if (!mCachedRenderPipeline && !disabled && installed) {
        // `installed` refers to the slot in the render settings, so this assignment puts the copy
        // into use and leaves the original object unchanged.
        installed = mCachedRenderPipeline = std::make_shared<PipelineSettings>(*installed);
        mShadowDistance = installed->shadowDistance;
    }
    return mCachedRenderPipeline.get();
}

void QualityWrapper::ChangeShadowFactor(float factor) {
    if (PipelineSettings* pipeline = CachedRenderPipeline()) {
        // Factors do not compound: a factor of 1 after one of 0.5 restores the first distance.
        pipeline->shadowDistance = mShadowDistance * factor;
    }
}

void QualityWrapper::SetRenderScale(float scale) {
    if (PipelineSettings* pipeline = CachedRenderPipeline()) {
        pipeline->renderScale = scale;
    } else {
        Log::Error("[QualityWrapper](SetRenderScale): Current Pipeline is null");
    }
}

void QualityWrapper::ChangeRenderScale(float amount) {
    if (const PipelineSettings* pipeline = CachedRenderPipeline()) {
        // Steps add up: two of -0.25 take a scale of 1 to 0.5.
        SetRenderScale(pipeline->renderScale + amount);
    }
}

void QualityWrapper::SetMSAA(int samples) {
    if (PipelineSettings* pipeline = CachedRenderPipeline()) {
        pipeline->msaaSamples = samples;
    } else {
        Log::Error("[QualityWrapper](SetMSAA): Current Pipeline is null");
    }
}

float QualityWrapper::CurrentRenderScale() {
    const PipelineSettings* pipeline = CachedRenderPipeline();
    return pipeline ? pipeline->renderScale : -1;
}

int QualityWrapper::CurrentMSAASampleCount() {
    const PipelineSettings* pipeline = CachedRenderPipeline();
    return pipeline ? pipeline->msaaSamples : -1;
}

int QualityWrapper::CurrentVSYNCCount() {
    return CachedRenderPipeline() ? RenderSettings::Current().vSyncCount : -1;
}

} // namespace Brickvale
