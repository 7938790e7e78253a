/*
 * Runs the options panel while the game is up: a button handler typically works out the next value
 * and hands it to a setter, which pushes it to the game object concerned and rewrites the entry's
 * label. `ApplyOptionValues` sends the current values through the same setters, and `SetLanguage`
 * ends with it, so that labels are fetched again in the new language. Some states, such as the
 * microphone, the vignette mode and the frame rate, live in other objects and are read back from
 * there. Changes reach the settings file when the panel is disabled.
 */
#include "ui/OptionsMenu.h"

#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Window.h"
#include "engine/text/TextLabel.h"
#include "input/vr/TutorialManager.h"
#include "input/vr/VRManager.h"
#include "input/vr/VignetteController.h"
#include "presentation/KVEnvironment.h"
#include "presentation/QualityWrapper.h"
#include "session/GameLogic.h"
#include "ui/KVButtonLogic.h"
#include "ui/OptionTexts.h"
#include "ui/PostProcessingConfig.h"
#include "world/terrain/ChunkTerrain.h"

#include <algorithm>
#include <utility>

using namespace Engine;
using namespace Brickvale::OptionTexts;

namespace Brickvale {
namespace {

constexpr std::string_view kMusicCategory = "Music";
constexpr int kVisibilityStep = 2;
constexpr int kTableTopVisibility = 6;
/// The outermost rings of chunks are loaded but not drawn.
constexpr int kHiddenRings = 2;
constexpr int kBlocksPerChunk = 16;
constexpr float kFogOpaqueness = 0.3f;
constexpr Vector2Int kHd{1280, 720};
constexpr Vector2Int kFullHd{1920, 1080};

GameLogic& Hub() {
    return *GameLogic::Instance();
}

VRManager& VR() {
    return *VRManager::Instance();
}

/// The index of the choice after `current`. One that is no choice is taken to stand at `otherwise`.
template <class Choices, class Value>
size_t NextIndex(const Choices& choices, const Value& current, size_t otherwise) {
    // The match is exact, so a float that lies between two choices counts as not found.
    const auto found = std::ranges::find(choices, current);
    // The last choice wraps to the first: of three volumes, the one at index 2 gives (2 + 1) % 3 =
    // 0. The size is the divisor, so the list must not be empty.
    return ((found != choices.end() ? static_cast<size_t>(found - choices.begin()) : otherwise) + 1) % choices.size();
}

/// The choice after `current`, or the first one.
template <class Choices, class Value>
auto Next(const Choices& choices, const Value& current) {
    // Passing the last index for an unlisted value lets the wrap end at index 0.
    return choices[NextIndex(choices, current, choices.size() - 1)];
}

/// The middle entry, but no less than 720 lines where the display, whose own size comes first, has room for them.
Vector2Int DefaultResolution(const std::vector<Vector2Int>& resolutions) {
    // Of five entries this takes index 2. On an empty list `at` throws before `front` is reached.
    const Vector2Int middle = resolutions.at(resolutions.size() / 2);
    const Vector2Int display = resolutions.front();
    // With a middle entry of 800 x 600, a 1920 x 1080 display gives 1280 x 720, while a 1024 x 600
    // display limits it to 1024 x 600.
    return middle.y >= kHd.y ? middle : Vector2Int(std::min(kHd.x, display.x), std::min(kHd.y, display.y));
}

std::string Percent(float share) {
    // Rounding, not truncation, keeps a product that falls just short of a whole number from
    // showing one percent less.
    return fmt::format("{:02}%", RoundToInt(share * 100.0f));
}

KVButtonLogic& EntryOf(const TextLabel& status) {
    return *status.GetNode().Parent()->GetComponent<KVButtonLogic>();
}

void Announce(std::string_view settingKey, bool enabled) {
    Hub().ShowNotification(Localization::Get(settingKey) + " : " + EnabledOrDisabled(enabled));
}

} // namespace

// Relies on the members being filled already, which is why `Load` reads the values before it sets
// the language.
void OptionsMenu::ApplyOptionValues() {
    SetTerrainVisibility(mVisibilityRange, false);
    SetMusicVolume(mMusicVolume);
    SetMainHand(mRightHandMain);
    SetSeatedMode(mSeatedMode);
    SetPostProcessing(mPostProcessingWanted);
    // Both branches write `renderResolutionDisplay`: in VR the entry stands for the render scale,
    // otherwise for the window size.
    if (VRManager::IsVREnabled()) {
        SetRenderScale(mRenderScale);
    } else {
        SetDisplayRes(mDisplayRes);
    }
    SetShadows(mShadows);
    SetChunkLODBias(mChunkLODBias);
    SetFOV(mFov);
    SetUpscaler();
    // Passing false flips nothing and only refreshes the label.
    OnTogglePassthroughMode(false);
    SetVignetteMode(mVignette->Mode() == VignetteController::OperationMode::Full);
    SetTutorialsMode(mShowTutorials);
    SetMicrophone(Hub().microphoneEnabled);
    ppConfig->ApplyPPValues();
    ShowRefreshRate();
}

void OptionsMenu::SelectCategory(const Node& page) {
    for (Node* category : categories) {
        // A page that is not in `categories` would leave all of them inactive.
        category->SetActive(category == &page);
    }
}

void OptionsMenu::OnTerrainVisbilityButton() {
    Log::Info("OnTerrainVisbilityButton");
    const int range = mVisibilityRange + kVisibilityStep;
    // With a maximum of 20, a range of 18 goes to 20, and 20 gives 22, which is too far and starts
    // over at 6.
    SetTerrainVisibility(range > mMaxVisibilityRange ? kMinVisibilityRange : range, false);
}

void OptionsMenu::SetTerrainVisibility(int range, bool finishPipeline) {
    ChunkTerrain& terrain = *Hub().terrain;
    mVisibilityRange = range;
    // Table-top mode uses its own range for the terrain, while `mVisibilityRange` keeps the
    // player's choice for the label and the file.
    terrain.visibilityRange = Hub().IsTableTopMode() ? kTableTopVisibility : range;
    // One chunk less than the range, counted in blocks: a range of 10 gives (10 - 1) * 16 = 144.
    KVEnvironment::Instance()->SetFog(static_cast<float>((range - 1) * kBlocksPerChunk), kFogOpaqueness);
    // The player sees the rings that are drawn, so a range of 6 reads as 4.
    chunkVisibilityStatus->text = std::to_string(range - kHiddenRings);
    if (finishPipeline && terrain.IsActiveAndEnabled()) {
        terrain.FinishPipeline({}, &Hub());
    }
}

void OptionsMenu::OnMusicButton() {
    // Goes on from the volume in effect in the audio system, not from `mMusicVolume`.
    SetMusicVolume(Next(kMusicVolumes, Audio::CategoryVolume(kMusicCategory)));
}

void OptionsMenu::SetMusicVolume(float volume) {
    mMusicVolume = volume;
    Audio::SetCategoryVolume(kMusicCategory, volume);
    // Silence is shown as a word instead of "00%".
    volumeDisplay->text = volume > 0.0f ? Percent(volume) : OnOrOff(false);
}

void OptionsMenu::OnPostProcessing() {
    SetPostProcessing(!mPostProcessingWanted);
}

void OptionsMenu::SetPostProcessing(bool wanted) {
    mPostProcessingWanted = wanted;
    VR().SetPostProcessing(wanted);
    postProcessStatus->text = EnabledOrDisabled(wanted);
}

void OptionsMenu::OnToggleShadows() {
    SetShadows(!mShadows);
}

void OptionsMenu::SetShadows(bool shadows) {
    mShadows = shadows;
    KVEnvironment::Instance()->SetShadows(shadows);
    shadowsStatus->text = EnabledOrDisabled(shadows);
}

void OptionsMenu::OnToggleChunkLODBias() {
    SetChunkLODBias(Next(kLodBiases, mChunkLODBias));
}

void OptionsMenu::SetChunkLODBias(float bias) {
    mChunkLODBias = bias;
    Hub().terrain->lodBias = bias;
    chunkLODStatus->text = fmt::to_string(bias);
}

void OptionsMenu::OnToggleUpscaler() {
    mUpscalerType = mUpscalerType == 0 ? 1 : 0;
    SetUpscaler();
}

void OptionsMenu::SetUpscaler() {
    upscalerStatus->text = "None";
    EntryOf(*upscalerStatus).GetNode().SetActive(false);
}

void OptionsMenu::OnToggleFOV() {
    SetFOV(Next(kFieldsOfView, mFov));
}

void OptionsMenu::SetFOV(float degrees) {
    mFov = degrees;
    // The call takes no value, so `mFov` has to be set before it for anything that asks `FOV()`.
    Hub().UpdateFOV();
    fieldOfViewStatus->text = std::to_string(RoundToInt(degrees));
}

void OptionsMenu::OnSeatedModeChanged() {
    SetSeatedMode(!VR().seatedMode);
    // Only here: applying every option again, as a change of language does, must not announce it.
    Announce("VR_SEATEDMODE", mSeatedMode);
}

void OptionsMenu::SetSeatedMode(bool seated) {
    mSeatedMode = seated;
    VR().seatedMode = seated;
    // This too gets no argument, so the flag in the VR manager is set first.
    Hub().SetupPlayerOrCamera();
    seatedModeStatus->text = OnOrOff(seated);
}

void OptionsMenu::OnToggleMainHand() {
    SetMainHand(!mRightHandMain);
    if (VRManager::IsVREnabled()) {
        // Reuses the text that `SetMainHand` has just written, so it has to follow that call.
        Hub().ShowNotification(Localization::Get("VR_MAINHAND") + " : " + mainHandStatus->text);
    }
}

void OptionsMenu::SetMainHand(bool right) {
    mRightHandMain = right;
    VR().SwitchMainHand(right);
    mainHandStatus->text = Localization::Get(right ? "VR_MAINHAND_RIGHT" : "VR_MAINHAND_LEFT");
}

void OptionsMenu::OnTableTopMode(bool toggle) {
    // True asks for a flip, not for the mode to be on, and false is ignored. The label is left to
    // `ShowTableTopState`.
    if (toggle) {
        Hub().ToggleTableTopMode();
    }
}

void OptionsMenu::OnTogglePassthroughMode(bool toggle) {
    if (toggle) {
        VR().TogglePassthrough();
        Announce("VR_PASSTHROUGH", VRManager::IsPTEnabled());
    }
    // Read back after the toggle, so the label shows the state that really holds and not the one
    // asked for.
    mixedRealityStatus->text = OnOrOff(VRManager::IsPTEnabled());
}

void OptionsMenu::OnToggleVignette() {
    // Any mode other than `Full` leads to `Full`.
    SetVignetteMode(mVignette->Mode() != VignetteController::OperationMode::Full);
}

void OptionsMenu::SetVignetteMode(bool full) {
    mVignette->SetMode(full ? VignetteController::OperationMode::Full : VignetteController::OperationMode::Off);
    vignetteStatus->text = full ? "Full" : "Off";
}

void OptionsMenu::OnToggleTutorials() {
    SetTutorialsMode(!mShowTutorials);
}

void OptionsMenu::SetTutorialsMode(bool show) {
    mShowTutorials = show;
    // There may be no tutorial manager. The choice is still kept and shown then.
    if (TutorialManager* tutorials = Hub().GetTutorialManager()) {
        tutorials->GetNode().SetActive(show);
    }
    tutorialStatus->text = OnOrOff(show);
}

void OptionsMenu::OnToggleMicrophone() {
    SetMicrophone(!Hub().microphoneEnabled);
}

void OptionsMenu::SetMicrophone(bool enabled) {
    // The hub holds the only copy of this flag; the class has no member for it, and saving reads
    // it from there.
    Hub().microphoneEnabled = enabled;
    microphoneStatus->text = EnabledOrDisabled(enabled);
}

void OptionsMenu::OnToggleLanguage() {
    SetLanguage(Next(kSupportedLanguages, Localization::Language()));
}

void OptionsMenu::SetLanguage(std::string_view code) {
    // Flags are found by sprite name, which must equal the code exactly. Without a match the
    // sprite is cleared and hidden, but the language still changes.
    const auto flag = std::ranges::find(countryFlags, code, &Sprite::name);
    languageSprite->sprite = flag != countryFlags.end() ? *flag : Sprite();
    languageSprite->SetEnabled(flag != countryFlags.end());
    // Must come before the options are applied, because their setters look up texts in the current
    // language.
    Localization::SetLanguage(code);
    ApplyOptionValues();
}

void OptionsMenu::OnRenderResolutionChangedButton() {
    if (VRManager::IsVREnabled()) {
        // A stored scale need not be one of the steps. With 1.3 and `mScaleIndex` still 0, the
        // next index is 1, which is 1.2.
        mScaleIndex = NextIndex(kRenderScales, mRenderScale, mScaleIndex);
        SetRenderScale(kRenderScales[mScaleIndex]);
    } else {
        // With no choice made yet, -1 + 1 gives 0, so the first press picks the first resolution
        // in the list.
        SetDisplayRes((mDisplayRes + 1) % static_cast<int>(mResolutions.size()));
    }
}

void OptionsMenu::SetRenderScale(float scale) {
    mRenderScale = scale;
    Hub().qw->SetRenderScale(scale);
    renderResolutionDisplay->text = Percent(scale);
}

void OptionsMenu::SetDisplayRes(int index) {
    mDisplayRes = index;
    // For -1 the default is worked out here, but `mDisplayRes` stays -1, so it is not saved as the
    // player's choice.
    const Vector2Int chosen =
        index >= 0 ? mResolutions.at(static_cast<size_t>(index)) : DefaultResolution(mResolutions);
    // The forced size overrides the choice without changing the index that is kept.
    const Vector2Int size = force1080p ? kFullHd : chosen;

    // Applying all options again, as a change of language does, leaves a window alone that the player has resized.
    Window* window = FindDevice<Window>();
    // The exchange stands on the left so that it runs even when there is no window; with the
    // operands swapped, the size would not be recorded then.
    if (std::exchange(mAppliedResolution, size) != size && window) {
        window->SetResolution(size.x, size.y, window->IsFullScreen());
    }
    renderResolutionDisplay->text = fmt::format("{} x {}", size.x, size.y);
}

void OptionsMenu::OnRefreshRateChangedButton() {
    // If the target is none of 30, 60 and 120, the cycle goes on from the kept index: from 0 it
    // moves to 1, which is 60.
    mRefreshRateIndex = NextIndex(kRefreshRates, Application::Current().TargetFrameRate(), mRefreshRateIndex);
    SetRefreshRate(kRefreshRates[mRefreshRateIndex]);
}

void OptionsMenu::SetRefreshRate(int rate) {
    Application::Current().SetTargetFrameRate(rate);
    if (Window* window = FindDevice<Window>()) {
        // The window's present size is passed back in, so that only the rate is new.
        window->SetResolution(window->Width(), window->Height(), window->IsFullScreen(), rate);
    }
    ShowRefreshRate();
}

void OptionsMenu::ShowRefreshRate() {
    const int rate = Application::Current().TargetFrameRate();
    // A target of zero or less is no fixed rate and gets the word for automatic.
    refreshRateDisplay->text = rate > 0 ? fmt::format("{} FPS", rate) : Localization::Get("OPTION_AUTOMATIC");
}

void OptionsMenu::ShowGameState(bool inGame) {
    EntryOf(*tableTopStatus).SetAvailable(inGame);
}

void OptionsMenu::ShowTableTopState(bool tableTop) {
    // The argument decides only whether passthrough can be picked; both texts come from the
    // current state.
    EntryOf(*mixedRealityStatus).SetAvailable(tableTop);
    mixedRealityStatus->text = VRManager::IsPTEnabled() ? "On" : "Off";
    tableTopStatus->text = Hub().IsTableTopMode() ? "On" : "Off";
}

void OptionsMenu::OnStart() {
    Hub().TableTopChanged.Subscribe(*this, &OptionsMenu::ShowTableTopState);
    Hub().GameModeChanged.Subscribe(
        *this, [this](GameLogic::GameMode mode) { ShowGameState(mode == GameLogic::GameMode::InGame); });
}

void OptionsMenu::OnEnable() {
    // The subscriptions only tell of later changes, so the present state is fetched each time the
    // panel is enabled.
    ShowGameState(Hub().InGame());
    ShowTableTopState(Hub().IsTableTopMode());
    ShowRefreshRate();
}

void OptionsMenu::OnDisable() {
    // `Save` compares first, so closing the panel without a change writes nothing.
    Save();
}

} // namespace Brickvale
