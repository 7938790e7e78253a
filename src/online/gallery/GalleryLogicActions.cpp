#include "engine/core/Text.h"
#include "engine/formats/Files.h"
#include "engine/render/Texture.h"
#include "engine/text/Localization.h"
#include "engine/text/Markup.h"
#include "foundation/KVCommonHelper.h"
#include "online/gallery/GalleryLogic.h"
#include "presentation/ScreenFade.h"
#include "session/GameLogic.h"
#include "session/LevelCheck.h"
#include "session/WorldFiles.h"
#include "storage/ApplicationStorage.h"
#include "ui/BrickvaleMenuLogic.h"
#include "ui/MessageBox.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Engine;
using namespace KVCommon;

namespace Brickvale {
namespace {

constexpr int kThumbnailQuality = 90;

GameLogic& Hub() {
    return *GameLogic::Instance();
}

std::string Highlighted(const ProjectInfo& world) {
    return KVCommonHelper::ColorString(WithoutTags(world.name), KVCommonHelper::kHighlightColor);
}

void Notify(std::string_view key, const ProjectInfo& world) {
    Hub().ShowNotification(Localization::Format(key, Highlighted(world)), GameLogic::kNoticeSeconds, true);
}

void Ask(std::string_view key, const ProjectInfo& world, MessageBox::Action confirmed) {
    Hub().menuLogic->msgBox->Show(Localization::Format(key, Highlighted(world)), std::move(confirmed), {}, true);
}

/// Hands a package that arrives to `use`, and tells the player if none does or if that throws.
WorldGallery::DownloadCallback OnDownloaded(ProjectInfo::Shared world, std::function<void(Bytes)> use) {
    return [world, use = std::move(use)](int32_t result, std::optional<Bytes> package) {
        Log::Info("Download Result : {}{}", result, package ? fmt::format(" - Size {}", package->size()) : "");
        try {
            if (package) {
                use(std::move(*package));
                return;
            }
        } catch (const std::exception&) {
            Log::CurrentException("Download");
        }
        Notify("ERROR_DOWNLOAD", *world);
    };
}

/// Says, while the check goes on, that the download is being looked at, and then gives its outcome. A package of
/// tens of megabytes takes a good part of a second.
Routine AwaitCheck(const ProjectInfo& world, const WorldPackageCheck& check) {
    constexpr float kProgressSeconds = 0.1f;
    Log::Info("Checking the download of {}", world.name);
    bool withSound = true;
    while (!check.IsDone()) {
        Hub().ShowNotification(Localization::Format("UNPACKING_DOWNLOAD", Highlighted(world)), kProgressSeconds, true,
                               std::exchange(withSound, false));
        co_await NextFrame();
    }
    Log::Info("Checked the download of {}", world.name);
}

/// The package, or null once the player has been told that it could not be used.
std::optional<WorldPackage> Outcome(const ProjectInfo& world, WorldPackageCheck& check) {
    try {
        return check.Take();
    } catch (const std::exception&) {
        Log::CurrentException("Download");
        Notify("ERROR_DOWNLOAD", world);
        return std::nullopt;
    }
}

/// Checks and stores a download aside from the frames. It runs on the gallery client, so that the world that the
/// player asked for is stored even if they leave the gallery meanwhile.
Routine StoreAside(ProjectInfo::Shared world, Bytes zipped, std::optional<Bytes> thumbnail,
                   std::optional<WorldPackage::Conversion> firstEdition) {
    WorldPackageCheck check(
        std::move(zipped),
        [files = WorldFiles::Of(world->name), thumbnail = std::move(thumbnail)](const WorldPackage& package) {
            package.Store(files, thumbnail);
        },
        std::move(firstEdition));
    co_await AwaitCheck(*world, check);
    if (Outcome(*world, check)) {
        Notify("SUCCESS_DOWNLOAD", *world);
    }
}

/// Both editions that the gallery holds are checked aside from the frames; a first edition is converted there too.
bool IsCheckedAside(const ProjectInfo& world) {
    return world.fileVersion == ProjectInfo::kSecondEdition || world.fileVersion == ProjectInfo::kFirstEdition;
}

std::optional<WorldPackage::Conversion> ConversionOf(const ProjectInfo& world, bool updateGuid) {
    if (world.fileVersion == ProjectInfo::kFirstEdition) {
        return WorldPackage::Conversion::For(*Hub().terrain, updateGuid);
    }
    return std::nullopt;
}

/// The hub ends the fade once the land is there.
void FadeAndLoad(ScreenFade::Action load) {
    ScreenFade& fade = *ScreenFade::Instance();
    fade.autoFadeIn = false;
    fade.Do(std::move(load));
}

void Play(std::shared_ptr<WorldPackage> package) {
    FadeAndLoad([package](bool) { Hub().LoadTerrainFromStream(package->projectInfo, package->terrain); });
}

/// Checks a download aside from the frames, then plays it. It runs on the gallery panel, so a player who leaves the
/// gallery meanwhile, and may be building in another world by then, is not taken away.
Routine PlayAside(ProjectInfo::Shared world, Bytes zipped, std::optional<WorldPackage::Conversion> firstEdition) {
    // The world is read into its records and its project aside from the frames as well.
    const auto read = std::make_shared<CheckedWorld>();
    WorldPackageCheck check(
        std::move(zipped),
        [read](WorldPackage package) { *read = CheckedWorld::Read(package.projectInfo, package.terrain); },
        std::move(firstEdition));
    co_await AwaitCheck(*world, check);
    if (Outcome(*world, check)) {
        FadeAndLoad([read](bool) { Hub().LoadCheckedWorld(std::move(*read)); });
    }
}

} // namespace

void GalleryLogic::ToggleVisibility() {
    const ProjectInfo::Shared world = SelectedWorld();
    if (!world) {
        return;
    }
    const int32_t wanted = world->visibility == ProjectInfo::kPrivate ? ProjectInfo::kPublic : ProjectInfo::kPrivate;
    worldGallery->SetVisibility(*world, wanted, [this, world, wanted](int32_t result, const std::string& message) {
        Log::Info("Set Visibility World Response: {} - Visibility : {}", result, message);
        if (result != 0) {
            Hub().ShowNotification(fmt::format("ERROR. Cannot change visibility for '{}'.", Highlighted(*world)),
                                   GameLogic::kNoticeSeconds, true);
            return;
        }
        world->visibility = Text::Parse<int32_t>(message).value_or(wanted);
        if (world == SelectedWorld()) {
            ShowVisibility(*world);
        }
    });
}

void GalleryLogic::DownloadWorld() {
    const ProjectInfo::Shared world = SelectedWorld();
    if (!world) {
        return;
    }
    Log::Info("Download World : {}", world->name);
    if (!ApplicationStorage::IsSafeFileName(world->name)) {
        Notify("ERROR_DOWNLOAD", *world);
        return;
    }

    const auto save = [this, world, shown = worldGallery->GetPreviewTexture(world->guid)](Bytes zipped) {
        SaveDownload(world, std::move(zipped), shown ? shown : worldGallery->GetPreviewTexture(world->guid));
    };
    const auto download = [this, world, save] { worldGallery->DownloadWorld(*world, OnDownloaded(world, save)); };
    if (WorldFiles::Exists(world->name) || ApplicationStorage::ExistsFile(WorldFiles::Of(world->name).terrain)) {
        Ask("CONFIRM_DOWNLOADOVERWRITE", *world, download);
    } else {
        download();
    }
}

void GalleryLogic::DownloadAndStartWorld() {
    if (const ProjectInfo::Shared world = SelectedWorld()) {
        worldGallery->DownloadWorld(
            *world, OnDownloaded(world, [this, world](Bytes zipped) { StartDownload(world, std::move(zipped)); }));
    }
}

void GalleryLogic::RemoveWorld() {
    const ProjectInfo::Shared world = SelectedWorld();
    if (!world) {
        return;
    }
    Log::Info("Remove World : {} from gallery", world->name);
    const auto report = [this, world](int32_t result, const std::string& message) {
        Log::Info("Delete World Response: {} - Desc : {}", result, message);
        Notify(result == 0 ? "REMOVE_ACK" : "REMOVE_ERROR", *world);
        if (result == 0) {
            RefreshGalleryList();
        }
    };
    Ask("REMOVE_CONFIRM", *world, [this, world, report] { worldGallery->DeleteWorld(*world, report); });
}

void GalleryLogic::Rate(int rating) {
    const ProjectInfo::Shared world = SelectedWorld();
    if (!world) {
        return;
    }
    worldGallery->SetRating(*world, rating, [world, rating](int32_t result, const std::string& message) {
        if (result == 0) {
            world->userrating = rating;
        } else {
            Log::Info("Something went wrong when rating : {}", message);
        }
    });
}

void GalleryLogic::SaveDownload(const ProjectInfo::Shared& world, Bytes zipped,
                                const WorldGallery::Picture& preview) const {
    std::optional<Bytes> thumbnail;
    if (preview) {
        thumbnail = EncodeJpeg(preview->ToImage(), kThumbnailQuality);
    }
    if (IsCheckedAside(*world)) {
        // A first edition that is stored becomes a world of its own.
        worldGallery->StartRoutine(
            StoreAside(world, std::move(zipped), std::move(thumbnail), ConversionOf(*world, true)));
        return;
    }
    WorldPackage package = worldGallery->PostProcessDownload(*world, zipped);
    package.Validate();
    package.Store(WorldFiles::Of(world->name), thumbnail);
    Notify("SUCCESS_DOWNLOAD", *world);
}

void GalleryLogic::StartDownload(const ProjectInfo::Shared& world, Bytes zipped) {
    // A player who has left the gallery meanwhile may be building in another world by now.
    if (!GetNode().IsActiveInTree()) {
        return;
    }
    if (IsCheckedAside(*world)) {
        StartRoutine(PlayAside(world, std::move(zipped), ConversionOf(*world, false)));
        return;
    }
    const auto package = std::make_shared<WorldPackage>(worldGallery->PostProcessDownload(*world, zipped));
    package->Validate();
    Play(package);
}

} // namespace Brickvale
