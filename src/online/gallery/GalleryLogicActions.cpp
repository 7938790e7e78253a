#include "engine/core/Text.h"
#include "engine/formats/Files.h"
#include "engine/render/Texture.h"
#include "engine/text/Localization.h"
#include "engine/text/Markup.h"
#include "foundation/KVCommonHelper.h"
#include "online/gallery/GalleryLogic.h"
#include "presentation/ScreenFade.h"
#include "session/GameLogic.h"
#include "session/WorldFiles.h"
#include "storage/ApplicationStorage.h"
#include "ui/BrickvaleMenuLogic.h"
#include "ui/MessageBox.h"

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
WorldGallery::DownloadCallback OnDownloaded(ProjectInfo::Shared world, std::function<void(ByteSpan)> use) {
    return [world, use = std::move(use)](int32_t result, const std::optional<Bytes>& package) {
        Log::Info("Download Result : {}{}", result, package ? fmt::format(" - Size {}", package->size()) : "");
        try {
            if (package) {
                use(*package);
                return;
            }
        } catch (const std::exception&) {
            Log::CurrentException("Download");
        }
        Notify("ERROR_DOWNLOAD", *world);
    };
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

    const auto save = [this, world, shown = worldGallery->GetPreviewTexture(world->guid)](ByteSpan zipped) {
        SaveDownload(*world, zipped, shown ? shown : worldGallery->GetPreviewTexture(world->guid));
        Notify("SUCCESS_DOWNLOAD", *world);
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
            *world, OnDownloaded(world, [this, world](ByteSpan zipped) { StartDownload(*world, zipped); }));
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

void GalleryLogic::SaveDownload(const ProjectInfo& world, ByteSpan zipped, const WorldGallery::Picture& preview) const {
    WorldPackage package = worldGallery->PostProcessDownload(world, zipped);
    package.Validate();

    const WorldFiles files = WorldFiles::Of(world.name);
    FileReplacement replacement;
    ApplicationStorage::WriteAllBytes(replacement, files.terrain, package.terrain.Data());
    ApplicationStorage::WriteAllBytes(replacement, files.info, package.projectInfo.Data());
    if (preview) {
        ApplicationStorage::WriteAllBytes(replacement, files.thumbnail,
                                          EncodeJpeg(preview->ToImage(), kThumbnailQuality));
    }
    replacement.Commit();
    if (!preview) {
        ApplicationStorage::DeleteFile(files.thumbnail);
    }
}

void GalleryLogic::StartDownload(const ProjectInfo& world, ByteSpan zipped) const {
    // A player who has left the gallery meanwhile may be building in another world by now.
    if (!GetNode().IsActiveInTree()) {
        return;
    }
    const auto package = std::make_shared<WorldPackage>(
        world.fileVersion == ProjectInfo::kFirstEdition ? WorldPackage::Unpack(zipped).Converted(*Hub().terrain, false)
                                                        : worldGallery->PostProcessDownload(world, zipped));
    package->Validate();

    // The hub ends the fade once the land is there.
    ScreenFade& fade = *ScreenFade::Instance();
    fade.autoFadeIn = false;
    fade.Do([package](bool) { Hub().LoadTerrainFromStream(package->projectInfo, package->terrain); });
}

} // namespace Brickvale
