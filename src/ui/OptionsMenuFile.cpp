/*
 * Moves the options between the settings file, the dictionary `mStored` and the running game.
 * `Init` has to come first, since it sets the path, the list of resolutions and the visibility
 * limit on which `Load` relies. `Load` reads the file into `mStored`, fills the members from it
 * and puts them into effect by setting the language. `Save` compares the live values with
 * `mStored` and, if any differs, copies them into it and writes the file. A new setting therefore
 * needs its key in `kKeysOfSettings`, `ReadValues`, `WriteValues` and `UpdateValuesAndCheckDirty`
 * alike.
 */
#include "engine/text/Localization.h"
#include "engine/text/TextLabel.h"
#include "foundation/graphics/KVCommonEngine.h"
#include "input/vr/VRManager.h"
#include "input/vr/VignetteController.h"
#include "session/GameLogic.h"
#include "storage/ApplicationStorage.h"
#include "ui/OptionsMenu.h"
#include "ui/PostProcessingConfig.h"
#include "world/terrain/ChunkTerrain.h"

#include <unistd.h>

#include <algorithm>
#include <array>

using namespace Engine;
using namespace KVCommon;
using TemplatesDatabase::ValuesDictionary;

namespace Brickvale {
namespace {

constexpr float kDefaultFov = 75.0f;
constexpr int kFullVignette = static_cast<int>(VignetteController::OperationMode::Full);
constexpr const char* kDefaultServerName = "Unnamed";

/// It is none that can be chosen, so a first `Save` always finds something to write.
constexpr float kRenderScaleWhenMissing = 1.25f;

// A system with less memory than `belowMegabytes` can go no further than `maxVisibilityRange`.
struct MemoryLimit {
    int64_t belowMegabytes;
    int maxVisibilityRange;
};
// The rows must stay in falling order, because `Init` lets the last one that matches win: 1800 MB
// is below 3500, 2500 and 2000, and so ends at 8. From 3500 MB upwards the member's own maximum of
// 20 remains.
constexpr std::array<MemoryLimit, 4> kMemoryLimits = {{{3500, 14}, {2500, 10}, {2000, 8}, {1500, 6}}};

int64_t SystemMegabytes() {
    // The first factor is widened so that the product in bytes cannot overflow a 32-bit `long`.
    // The shift applies to the whole product: 1048576 pages of 4096 bytes give 4096.
    return int64_t{sysconf(_SC_PHYS_PAGES)} * sysconf(_SC_PAGESIZE) >> 20;
}

/// What `WriteValues` stores: these keys, and the post-processing switches in a dictionary of their own.
constexpr std::array<std::string_view, 18> kKeysOfSettings = {
    "ChunkVisibility", "MusicVolume",     "MainHandRight", "SeatedMode", "PostProcessing", "Shadows",
    "UpscalerType",    "ChunkLODBias",    "FieldOfView",   "DisplayRes", "RenderScale",    "VignetteMode",
    "ShowTutorials",   "CustomConnectIP", "ServerName",    "MicEnabled", "BuildEnabled",   "Language"};
constexpr std::array<std::pair<std::string_view, size_t>, 1> kDictionariesOfSettings = {
    {{PostProcessingConfig::kSettingsKey, PostProcessingConfig::kSwitchCount}}};

/// Empty if the file cannot be read, or could not be saved again. A missing file is no error: the first run has none.
ValuesDictionary ReadSettings(const std::string& path) {
    constexpr std::string_view kUnreadable = "Config file not exist or corrupt.";
    if (!ApplicationStorage::ExistsFile(path)) {
        Log::Write(Log::Level::Info, kUnreadable);
        return {};
    }
    try {
        ValuesDictionary options;
        FileStream file = ApplicationStorage::GetFile(path, FileMode::Open);
        options.LoadFromStream(file);
        // Stands inside the `try` block, so that a file which fails this check is dropped like one
        // that cannot be parsed.
        options.RequireRoomFor({.keys = kKeysOfSettings, .dictionaries = kDictionariesOfSettings});
        return options;
    } catch (const std::exception&) {
        // The partly filled dictionary is gone at this point, so no half-read settings get through
        // and each reader falls back to its default.
        Log::Write(Log::Level::Error, kUnreadable);
        return {};
    }
}

/// The stored number, brought into the range that the choices span.
float ReadWithin(const ValuesDictionary& options, std::string_view key, float fallback,
                 std::span<const float> choices) {
    const float value = options.GetValue(key, fallback);
    const auto [lowest, highest] = std::ranges::minmax(choices);
    // NaN is tested first because `clamp` would let it through, all comparisons with it being
    // false. A stored volume of 2.0 becomes 1.0, while 0.7 stays although it is no choice;
    // `NextIndex` copes with that.
    return std::isnan(value) ? fallback : std::clamp(value, lowest, highest);
}

/// Empty for a code that cannot be read.
std::string StoredLanguage(const ValuesDictionary& options) {
    const std::string code = options.GetValue("Language", "");
    // With no stored code the system's language is used. A code that does not parse matches no
    // supported language, so `Load` takes the fallback one.
    return code.empty() ? Localization::SystemLanguage() : Localization::ParseLanguageCode(code).value_or("");
}

} // namespace

void OptionsMenu::Init() {
    const std::string folder = ApplicationStorage::PersistentDataPath() + "/ttsettings";
    mSettingsPath = folder + "/settings.cfg";
    Guarded("Settings folder", [&] { ApplicationStorage::CreateDirectory(folder); });

    const VRManager& vr = *VRManager::Instance();
    mVignette = vr.centerEyeCam->GetNode().GetComponent<VignetteController>();
    for (const DisplayMode& resolution : KVCommonEngine::GetResolutions()) {
        // Entries are appended, so a second call would list each resolution twice.
        mResolutions.emplace_back(resolution.width, resolution.height);
    }
    // The terrain's own range becomes the fallback for a file without "ChunkVisibility", and the
    // starting value in temporary mode.
    mVisibilityRange = GameLogic::Instance()->terrain->visibilityRange;
    if (VRManager::IsVREnabled()) {
        ppConfig->GetNode().SetActive(false);
        fieldOfViewStatus->GetNode().Parent()->SetActive(false);
    }
    for (const MemoryLimit& limit : kMemoryLimits) {
        if (SystemMegabytes() < limit.belowMegabytes) {
            mMaxVisibilityRange = limit.maxVisibilityRange;
        }
    }
}

void OptionsMenu::Load() {
    mStored = ReadSettings(mSettingsPath);
    // Has to run before `SetLanguage`, which applies whatever the members hold at that moment.
    ReadValues();
    ppConfig->Load(mStored);

    // The iterator points into the static list, so it stays valid after the temporary string is
    // gone.
    const auto language = std::ranges::find(kSupportedLanguages, StoredLanguage(mStored));
    // This one call also applies all the options just read, as `SetLanguage` ends with
    // `ApplyOptionValues`.
    SetLanguage(language != kSupportedLanguages.end() ? *language : Localization::kFallbackLanguage);
}

void OptionsMenu::Save() {
    // The comparison and `WriteValues` read from these four objects, so they are tested before
    // either runs.
    const bool sceneIsWhole = GameLogic::Instance() && mVignette && serverNameDisplay && ppConfig;
    if (mTempMode || mSettingsPath.empty() || !sceneIsWhole || !UpdateValuesAndCheckDirty()) {
        return;
    }
    WriteValues();
    try {
        ApplicationStorage::WriteAllBytes(mSettingsPath, mStored.SaveToBytes());
        mWriteFailed = false;
    } catch (const std::exception&) {
        Log::Error("Config file could not be written.");
        // `mStored` already holds the new values, so a comparison alone would find nothing left to
        // do. The flag makes the next `Save` try again.
        mWriteFailed = true;
    }
}

// Only compares; `mStored` is brought up to date in `WriteValues`.
bool OptionsMenu::UpdateValuesAndCheckDirty() const {
    const GameLogic& hub = *GameLogic::Instance();
    // A key that is absent counts as `missing`, so a setting that still has that value does not
    // cause a write.
    const auto differs = [this](std::string_view key, auto missing, const auto& value) {
        return mStored.GetValue(key, missing) != value;
    };
    return mWriteFailed || ppConfig->CheckDirty() ||
           differs("ChunkVisibility", kMinVisibilityRange, mVisibilityRange) ||
           differs("MusicVolume", 1.0f, mMusicVolume) || differs("MainHandRight", true, mRightHandMain) ||
           differs("SeatedMode", false, mSeatedMode) || differs("PostProcessing", true, mPostProcessingWanted) ||
           differs("Shadows", true, mShadows) || differs("UpscalerType", 0, mUpscalerType) ||
           differs("ChunkLODBias", 1.0f, mChunkLODBias) || differs("FieldOfView", kDefaultFov, mFov) ||
           differs("DisplayRes", -1, mDisplayRes) || differs("RenderScale", kRenderScaleWhenMissing, mRenderScale) ||
           differs("VignetteMode", kFullVignette, static_cast<int>(mVignette->Mode())) ||
           (mStored.GetValue("ShowTutorials", 1) == 1) != mShowTutorials ||
           differs("CustomConnectIP", "", customConnectIP) ||
           differs("ServerName", kDefaultServerName, serverNameDisplay->text) ||
           differs("MicEnabled", false, hub.microphoneEnabled) || differs("BuildEnabled", true, hub.globalBuild) ||
           StoredLanguage(mStored) != Localization::Language();
}

void OptionsMenu::ReadValues() {
    // Temporary mode keeps the range that `Init` or `SetVisibilityRange` has put in place.
    if (!mTempMode) {
        const int range = mStored.GetValue("ChunkVisibility", mVisibilityRange);
        // A stored 20 becomes 10 where memory limits the range to 10. The smallest limit, 6,
        // equals the minimum, so the bounds never cross.
        mVisibilityRange = std::clamp(range, kMinVisibilityRange, mMaxVisibilityRange);
    }
    mMusicVolume = ReadWithin(mStored, "MusicVolume", 1.0f, kMusicVolumes);
    mRightHandMain = mStored.GetValue("MainHandRight", true);
    mSeatedMode = mStored.GetValue("SeatedMode", false);
    mPostProcessingWanted = mStored.GetValue("PostProcessing", true);
    const int displayRes = mStored.GetValue("DisplayRes", -1);
    // The list may be shorter than when the index was saved. With five resolutions 4 is kept,
    // while 5 turns into -1, meaning no choice.
    mDisplayRes = displayRes >= 0 && displayRes < std::ssize(mResolutions) ? displayRes : -1;
    mRenderScale = ReadWithin(mStored, "RenderScale", 1.0f, kRenderScales);
    mShadows = mStored.GetValue("Shadows", true);
    mUpscalerType = std::clamp(mStored.GetValue("UpscalerType", 0), 0, 1);
    mFov = ReadWithin(mStored, "FieldOfView", kDefaultFov, kFieldsOfView);
    mChunkLODBias = ReadWithin(mStored, "ChunkLODBias", 1.0f, kLodBiases);
    // The mode lives in the vignette controller, hence the setter instead of a member. Any
    // positive number counts as `Full`.
    SetVignetteMode(mStored.GetValue("VignetteMode", kFullVignette) > 0);
    // Stored as a number, not as a boolean; anything but 1 hides the tutorials.
    mShowTutorials = mStored.GetValue("ShowTutorials", 1) == 1;
    customConnectIP = mStored.GetValue("CustomConnectIP", "");
    serverNameDisplay->text = mStored.GetValue("ServerName", kDefaultServerName);

    GameLogic& hub = *GameLogic::Instance();
    // These two go straight to the hub, which owns them. The microphone's label follows when the
    // options are applied.
    hub.microphoneEnabled = mStored.GetValue("MicEnabled", false);
    hub.globalBuild = mStored.GetValue("BuildEnabled", true);
}

// Changes only the dictionary; the bytes are written by `Save`. The types must match what
// `ReadValues` asks for, such as 1 or 0 for "ShowTutorials".
void OptionsMenu::WriteValues() {
    const GameLogic& hub = *GameLogic::Instance();
    mStored.SetValue("ChunkVisibility", mVisibilityRange);
    mStored.SetValue("MusicVolume", mMusicVolume);
    mStored.SetValue("MainHandRight", mRightHandMain);
    mStored.SetValue("SeatedMode", mSeatedMode);
    mStored.SetValue("PostProcessing", mPostProcessingWanted);
    mStored.SetValue("Shadows", mShadows);
    mStored.SetValue("UpscalerType", mUpscalerType);
    mStored.SetValue("ChunkLODBias", mChunkLODBias);
    mStored.SetValue("FieldOfView", mFov);
    mStored.SetValue("DisplayRes", mDisplayRes);
    mStored.SetValue("RenderScale", mRenderScale);
    mStored.SetValue("VignetteMode", static_cast<int>(mVignette->Mode()));
    mStored.SetValue("ShowTutorials", mShowTutorials ? 1 : 0);
    mStored.SetValue("CustomConnectIP", customConnectIP);
    mStored.SetValue("ServerName", serverNameDisplay->text);
    mStored.SetValue("MicEnabled", hub.microphoneEnabled);
    mStored.SetValue("BuildEnabled", hub.globalBuild);
    mStored.SetValue("Language", Localization::Language());
    // Also resets the page's own basis for comparison, so `CheckDirty` is false from here on even
    // if the file write fails; `mWriteFailed` covers that case.
    ppConfig->Save(mStored);
}

} // namespace Brickvale
