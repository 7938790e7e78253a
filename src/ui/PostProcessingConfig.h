#pragma once

#include "engine/core/Component.h"
#include "engine/render/Camera.h"
#include "storage/ValuesDictionary.h"

#include <memory>

namespace Engine {
class TextLabel;
struct PostProcessProfile;
} // namespace Engine

namespace Brickvale {

/// The options' page of camera effects. `OptionsMenu` loads and saves it with the other settings. In VR only bloom can
/// be on. The anti-aliasing mode is not stored.
class PostProcessingConfig final : public Engine::Component {
public:
    /// The settings' entry that `Save` stores anew, and the switches in it.
    static constexpr std::string_view kSettingsKey = "PPConfig";
    static constexpr size_t kSwitchCount = 4;

    Engine::Ref<Engine::TextLabel> bloomStatus;
    Engine::Ref<Engine::TextLabel> vignetteStatus;
    Engine::Ref<Engine::TextLabel> depthOfFieldStatus;
    Engine::Ref<Engine::TextLabel> motionBlurStatus;
    Engine::Ref<Engine::TextLabel> antiAliasingStatus;
    std::shared_ptr<Engine::PostProcessProfile> postFxProfile;

    /// Without the entry "PPConfig", the profile stays as the scene made it.
    void Load(const TemplatesDatabase::ValuesDictionary& options);
    void Save(TemplatesDatabase::ValuesDictionary& options);
    bool CheckDirty() const;
    void ApplyPPValues();

    void SetBloom(bool on);
    void SetVignette(bool on);
    void SetDepthOfField(bool on);
    void SetMotionBlur(bool on);
    void SetAntialiasing(Engine::AntiAliasing mode);

    void OnToggleBloom();
    void OnToggleVignette();
    void OnToggleDepthOfField();
    void OnToggleMotionBlur();
    void OnToggleAntialiasing();

private:
    struct Switches {
        bool bloom = true;
        bool vignette = true;
        bool depthOfField = false;
        bool motionBlur = false;

        bool operator==(const Switches&) const = default;
    };

    Switches Current() const;
    void Apply(const Switches& switches);

    Switches mStored;
};

} // namespace Brickvale
