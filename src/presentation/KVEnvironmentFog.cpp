/*
 * Turns a viewing range and a visible share into exponential squared fog, and switches between
 * named looks. SetFog only stores its two numbers; UpdateFog combines them with the modifier and
 * the sky's colours and writes the result to the current render settings. SetEnvironment chooses
 * the next look and restarts a timer, by which UpdatePresetTransition later makes that look the
 * current one.
 */
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/RenderSettings.h"
#include "presentation/KVEnvironment.h"

#include <algorithm>
#include <cmath>

using namespace Engine;

namespace Brickvale {
namespace {

constexpr float kLightFogOpaqueness = 0.1f;
constexpr float kWaterOpaqueness = 0.001f;
constexpr float kWaterRangeShare = 0.5f;

/// The outermost chunks in range are loaded only as neighbours, and never drawn.
constexpr float kUndrawnRim = 26;

constexpr float kNearestFog = 0.01f;
constexpr float kFaintestShare = 1e-6f;

} // namespace

void KVEnvironment::SetFog(float range, float opaqueness) {
    mTargetRange = range;
    mFogOpaqueness = opaqueness;
}

float KVEnvironment::FogDensity(float range, float opaqueness) {
    // NaN would pass through std::clamp, so it is taken as 1, which gives no fog. The lower bound
    // keeps the logarithm finite at a share of 0.
    const float share = std::isnan(opaqueness) ? 1 : std::clamp(opaqueness, kFaintestShare, 1.0f);
    // Solves exp(-(density * range)^2) = share for the density: range 64 and share 0.5 give 0.833
    // / 64, about 0.013.
    return std::sqrt(-std::log(share)) / std::max(range, kNearestFog);
}

bool KVEnvironment::HasDust() const {
    return mDustRenderer && mDustRenderer->IsEnabled();
}

void KVEnvironment::SetDust(bool drawn) {
    if (mDustRenderer) {
        mDustRenderer->SetEnabled(drawn);
    }
}

void KVEnvironment::UpdateFog(bool tableTop) const {
    float opaqueness = mFogOpaqueness;
    float range = mTargetRange;
    Color color = mAtmoSky * 0.5f + skyLight->color * 0.5f;
    if (modifier == FogModifier::LightFog) {
        opaqueness = kLightFogOpaqueness;
        color = foggyBaseColor;
    } else if (modifier == FogModifier::Water) {
        opaqueness = kWaterOpaqueness;
        range *= kWaterRangeShare;
        color = color * waterFog;
    }

    Fog& fog = RenderSettings::Current().fog;
    fog.enabled = mFogEnabledStart && !tableTop;
    fog.color = color;
    fog.density = FogDensity(range, opaqueness);
    // Below a range of 52 the half wins, which keeps the edge from reaching 0 or less: 64 gives
    // 38, but 40 gives 20 instead of 14. The range halved for water is not used here.
    fog.edgeDistance = std::max(mTargetRange - kUndrawnRim, mTargetRange / 2);
    fog.skyColor = mLowerSky;
    fog.skyCover = modifier == FogModifier::Water ? 1 : 0;
}

void KVEnvironment::SetEnvironment(const std::string& name) {
    KVEnvironment* self = Instance();
    if (!self || name == self->mLastEnvName) {
        return;
    }
    const auto preset = std::ranges::find(self->environmentFX, name, &EnvConfig::name);
    self->mNextEnvConfig = preset == self->environmentFX.end() ? self->defaultEnvironmentFX : *preset;
    // An unknown name is remembered too, so asking for it again neither restarts the timer nor
    // logs.
    self->mLastEnvName = name;
    self->mChangeTime = 0;
    Log::Info("Environment Changed : {}", name);
}

void KVEnvironment::UpdatePresetTransition() {
    if (mNextEnvConfig == mCurEnvConfig) {
        return;
    }
    mChangeTime += Time::Delta();
    if (mChangeTime > transitionThresholdTime + transitionTime) {
        mCurEnvConfig = mNextEnvConfig;
    }
}

} // namespace Brickvale
