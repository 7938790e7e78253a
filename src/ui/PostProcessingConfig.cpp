/*
 * Switches camera effects on and off in the profile and keeps the labels in step. The profile and
 * the eye camera hold the live state, while `mStored` is a copy of the switches that `CheckDirty`
 * compares with the profile. Loading, reapplying and toggling all go through the `Set` methods, so
 * the limits for VR are kept in one place.
 */
#include "ui/PostProcessingConfig.h"

#include "engine/render/PostProcessProfile.h"
#include "engine/text/TextLabel.h"
#include "input/vr/VRManager.h"
#include "ui/OptionTexts.h"

#include <array>

using namespace Engine;
using TemplatesDatabase::ValuesDictionary;

namespace Brickvale {
namespace {

/// In the order of `AntiAliasing`.
constexpr std::array kAntiAliasingNames = {"None", "FastApproximateAntialiasing", "SubpixelMorphologicalAntiAliasing",
                                           "TemporalAntiAliasing"};

Camera& EyeCamera() {
    return *VRManager::Instance()->centerEyeCam;
}

void Switch(bool& effect, TextLabel& status, bool on) {
    // `effect` refers to the flag inside the profile, so this assignment changes the profile
    // itself.
    effect = on;
    status.text = OptionTexts::OnOrOff(on);
}

void SwitchOutsideVR(bool& effect, TextLabel& status, bool on) {
    // In VR a request for on ends as off, and the label shows that result.
    Switch(effect, status, on && !VRManager::IsVREnabled());
}

} // namespace

void PostProcessingConfig::Load(const ValuesDictionary& options) {
    // Fills the labels from the profile first, since the return below leaves without applying
    // anything.
    ApplyPPValues();
    const ValuesDictionary::Shared stored = options.FindDictionary(kSettingsKey);
    if (!stored) {
        Log::Info("No PPConfig entry");
        return;
    }
    // A switch missing from the entry falls back to the initial value in `Switches`: on for bloom
    // and vignette, off for the other two.
    const Switches defaults;
    mStored = {.bloom = stored->GetValue("Bloom", defaults.bloom),
               .vignette = stored->GetValue("Vignette", defaults.vignette),
               .depthOfField = stored->GetValue("DepthOfField", defaults.depthOfField),
               .motionBlur = stored->GetValue("MotionBlur", defaults.motionBlur)};
    Apply(mStored);
    // Reached only if the entry exists; otherwise the camera keeps its mode.
    SetAntialiasing(AntiAliasing::None);
}

void PostProcessingConfig::Save(ValuesDictionary& options) {
    // From here on `CheckDirty` measures against the values being saved.
    mStored = Current();
    ValuesDictionary& stored = options.AddDictionary(kSettingsKey);
    stored.SetValue("Bloom", mStored.bloom);
    stored.SetValue("Vignette", mStored.vignette);
    stored.SetValue("DepthOfField", mStored.depthOfField);
    stored.SetValue("MotionBlur", mStored.motionBlur);
}

bool PostProcessingConfig::CheckDirty() const {
    return Current() != mStored;
}

void PostProcessingConfig::ApplyPPValues() {
    // Sets each switch to the value it already has, which rewrites the labels and, in VR, turns
    // off all but bloom.
    Apply(Current());
    SetAntialiasing(EyeCamera().antiAliasing);
}

void PostProcessingConfig::SetBloom(bool on) {
    Switch(postFxProfile->bloom.active, *bloomStatus, on);
}

void PostProcessingConfig::SetVignette(bool on) {
    SwitchOutsideVR(postFxProfile->vignette.active, *vignetteStatus, on);
}

void PostProcessingConfig::SetDepthOfField(bool on) {
    SwitchOutsideVR(postFxProfile->depthOfField.active, *depthOfFieldStatus, on);
}

void PostProcessingConfig::SetMotionBlur(bool on) {
    SwitchOutsideVR(postFxProfile->motionBlur.active, *motionBlurStatus, on);
}

void PostProcessingConfig::SetAntialiasing(AntiAliasing mode) {
    EyeCamera().antiAliasing = mode;
    // `at` throws for a mode without a name, so the list has to grow with the enumeration.
    antiAliasingStatus->text = kAntiAliasingNames.at(static_cast<size_t>(mode));
}

void PostProcessingConfig::OnToggleBloom() {
    SetBloom(!Current().bloom);
}

void PostProcessingConfig::OnToggleVignette() {
    // Starts from the profile, not from `mStored`, so changes that are not yet saved count.
    SetVignette(!Current().vignette);
}

void PostProcessingConfig::OnToggleDepthOfField() {
    SetDepthOfField(!Current().depthOfField);
}

void PostProcessingConfig::OnToggleMotionBlur() {
    SetMotionBlur(!Current().motionBlur);
}

void PostProcessingConfig::OnToggleAntialiasing() {
    // Steps by number and wraps after the fourth name: (3 + 1) % 4 = 0. This needs the modes to be
    // numbered from 0 without gaps.
    const size_t next = (static_cast<size_t>(EyeCamera().antiAliasing) + 1) % kAntiAliasingNames.size();
    SetAntialiasing(static_cast<AntiAliasing>(next));
}

PostProcessingConfig::Switches PostProcessingConfig::Current() const {
    return {.bloom = postFxProfile->bloom.active,
            .vignette = postFxProfile->vignette.active,
            .depthOfField = postFxProfile->depthOfField.active,
            .motionBlur = postFxProfile->motionBlur.active};
}

void PostProcessingConfig::Apply(const Switches& switches) {
    SetBloom(switches.bloom);
    SetVignette(switches.vignette);
    SetDepthOfField(switches.depthOfField);
    SetMotionBlur(switches.motionBlur);
}

} // namespace Brickvale
