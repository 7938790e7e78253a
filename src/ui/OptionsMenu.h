#pragma once

#include "engine/core/Node.h"
#include "engine/render/Sprite.h"
#include "storage/ValuesDictionary.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class SpriteRenderer;
class TextLabel;
} // namespace Engine

namespace Brickvale {

class PostProcessingConfig;
class VignetteController;

/// The options panel, and the owner of the settings file. Each `Set` function keeps a value, applies it to the part of
/// the game that it concerns and shows it on its entry; each `On` function is an entry's button.
class OptionsMenu final : public Engine::Component {
public:
    static constexpr std::array<std::string_view, 10> kSupportedLanguages = {"EN", "ES", "PT", "FR", "DE",
                                                                             "IT", "ZH", "JA", "TR", "RU"};

    /// The tab pages.
    std::vector<Engine::Ref<Engine::Node>> categories;

    /// The value of each entry. The label's parent is the entry's button.
    Engine::Ref<Engine::TextLabel> chunkVisibilityStatus;
    Engine::Ref<Engine::TextLabel> volumeDisplay;
    Engine::Ref<Engine::TextLabel> postProcessStatus;
    Engine::Ref<Engine::TextLabel> renderResolutionDisplay;
    Engine::Ref<Engine::TextLabel> refreshRateDisplay;
    Engine::Ref<Engine::TextLabel> shadowsStatus;
    Engine::Ref<Engine::TextLabel> chunkLODStatus;
    Engine::Ref<Engine::TextLabel> upscalerStatus;
    Engine::Ref<Engine::TextLabel> fieldOfViewStatus;
    Engine::Ref<Engine::TextLabel> mainHandStatus;
    Engine::Ref<Engine::TextLabel> seatedModeStatus;
    Engine::Ref<Engine::TextLabel> tableTopStatus;
    Engine::Ref<Engine::TextLabel> mixedRealityStatus;
    Engine::Ref<Engine::TextLabel> vignetteStatus;
    Engine::Ref<Engine::TextLabel> tutorialStatus;
    Engine::Ref<Engine::TextLabel> microphoneStatus;
    /// In the lobby. Its text is the name under which a host announces its game.
    Engine::Ref<Engine::TextLabel> serverNameDisplay;

    Engine::Ref<Engine::SpriteRenderer> languageSprite;
    /// Named after the language codes.
    std::vector<Engine::Sprite> countryFlags;
    Engine::Ref<PostProcessingConfig> ppConfig;
    bool force1080p = false;

    /// The address last entered for joining.
    std::string customConnectIP;

    /// Once at start-up, in this order.
    void Init();
    void Load();
    /// Writes the file if anything differs from it. Nothing before `Init` or in temporary mode.
    void Save();
    bool UpdateValuesAndCheckDirty() const;
    void ApplyOptionValues();

    /// The file is never written, and its visibility range is not read.
    bool IsTemporaryMode() const { return mTempMode; }
    void SetTemporaryMode(bool temporary) { mTempMode = temporary; }

    /// In chunks. The setter only keeps the value; see `SetTerrainVisibility`.
    int VisibilityRange() const { return mVisibilityRange; }
    void SetVisibilityRange(int range) { mVisibilityRange = range; }
    /// Degrees, in a game.
    float FOV() const { return mFov; }
    bool IsPostProcessingWanted() const { return mPostProcessingWanted; }
    void SetPostProcessingWanted(bool wanted) { mPostProcessingWanted = wanted; }

    void SelectCategory(const Engine::Node& page);

    void SetTerrainVisibility(int range, bool finishPipeline);
    void SetTutorialsMode(bool show);

    void OnTerrainVisbilityButton();
    void OnMusicButton();
    void OnPostProcessing();
    void OnToggleShadows();
    void OnToggleChunkLODBias();
    void OnToggleUpscaler();
    void OnToggleFOV();
    void OnSeatedModeChanged();
    void OnToggleMainHand();
    void OnTableTopMode(bool toggle);
    void OnTogglePassthroughMode(bool toggle);
    void OnToggleVignette();
    void OnToggleTutorials();
    void OnToggleMicrophone();
    void OnToggleLanguage();
    /// One of `kSupportedLanguages`, as the player picked it from the list.
    void SetLanguage(std::string_view code);
    void OnRenderResolutionChangedButton();
    void OnRefreshRateChangedButton();

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static constexpr int kMinVisibilityRange = 6;
    static constexpr std::array kMusicVolumes = {1.0f, 0.5f, 0.0f};
    static constexpr std::array kLodBiases = {1.0f, 2.0f, 3.0f, 4.0f};
    static constexpr std::array kFieldsOfView = {75.0f, 85.0f, 65.0f};
    static constexpr std::array kRenderScales = {1.0f, 1.2f, 1.4f, 0.85f};
    static constexpr std::array kRefreshRates = {30, 60, 120};

    void ReadValues();
    void WriteValues();

    void SetMusicVolume(float volume);
    void SetMainHand(bool right);
    void SetSeatedMode(bool seated);
    void SetPostProcessing(bool wanted);
    void SetRenderScale(float scale);
    void SetDisplayRes(int index);
    void SetRefreshRate(int rate);
    void SetShadows(bool shadows);
    void SetChunkLODBias(float bias);
    void SetFOV(float degrees);
    void SetUpscaler();
    void SetVignetteMode(bool full);
    void SetMicrophone(bool enabled);

    void ShowRefreshRate();
    void ShowGameState(bool inGame);
    void ShowTableTopState(bool tableTop);

    bool mTempMode = false;
    /// Empty until `Init`.
    std::string mSettingsPath;
    /// What the file holds, unless the last write failed.
    TemplatesDatabase::ValuesDictionary mStored;
    bool mWriteFailed = false;

    int mVisibilityRange = 4;
    int mMaxVisibilityRange = 20;
    float mMusicVolume = 1.0f;
    float mRenderScale = 1.0f;
    /// Index into `mResolutions`; -1 until the player has chosen.
    int mDisplayRes = -1;
    bool mRightHandMain = true;
    bool mShadows = true;
    float mChunkLODBias = 1.0f;
    float mFov = 75.0f;
    int mUpscalerType = 0;
    bool mSeatedMode = false;
    bool mPostProcessingWanted = true;
    bool mShowTutorials = true;
    Engine::Ref<VignetteController> mVignette;

    std::vector<Engine::Vector2Int> mResolutions;
    Engine::Vector2Int mAppliedResolution;
    /// Where each cycle goes on from when the current value is not in it.
    size_t mScaleIndex = 0;
    size_t mRefreshRateIndex = 0;
};

} // namespace Brickvale
