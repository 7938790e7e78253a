/*
 * Draws the page of online worlds and turns its buttons into gallery requests, whose answers come
 * through callbacks. These change the shared records or the page list, and a later pass draws the
 * new values. A download goes on from its callback to SaveDownload, which either writes the files
 * itself or starts StoreAside, a routine that waits over several frames for a package check. The
 * names under check are shared with the status column. Failures of a download are both logged and
 * told in the message box.
 */
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/formats/Files.h"
#include "engine/formats/Image.h"
#include "engine/gui/Gui.h"
#include "engine/render/Texture.h"
#include "online/gallery/WorldGallery.h"
#include "online/gallery/WorldPackage.h"
#include "online/protocol/KVWebInterface.h"
#include "session/WorldFiles.h"
#include "storage/ApplicationStorage.h"
#include "tools/WorldGalleryGUI.h"
#include "ui/widgets/GUIMessageBox.h"

#include <fmt/format.h>

using namespace Engine;
using namespace KVCommon;

namespace Brickvale {
namespace {

constexpr int kJpegQuality = 75;
constexpr size_t kGuidShown = 16;
constexpr int kHighestRating = 5;
/// What a number that does not parse reads as.
constexpr int32_t kNotANumber = -2;

// The text comes from a server's reply, so one that is no number gives a value and not an
// exception: "3" reads as 3 and "abc" as -2.
int32_t NumberOr(const std::string& text) {
    return Text::Parse<int32_t>(text).value_or(kNotANumber);
}

} // namespace

void WorldGalleryGUI::RequestOnlinePage(bool clearPreviews) {
    // Emptied before the request, so the old page is gone even if the request is refused or fails.
    projectList2.clear();
    // Paging keeps the previews already loaded; the button that fetches the list afresh drops
    // them.
    if (clearPreviews) {
        wGallery->ClearPreviewPool();
    }
    const int32_t pageSize = wGallery->preloadWidth;
    const auto keep = [self = Ref<WorldGalleryGUI>(this)](int32_t result, const WorldGallery::Page& page) {
        if (self && result == 0) {
            self->projectList2.insert(self->projectList2.end(), page.begin(), page.end());
        }
    };
    // The gallery is given the index of the first world and a count: page 2 with 10 worlds to a
    // page starts at 20.
    if (!wGallery->RetrieveWorldList(wGallery->currSearchMode, wGallery->currSortMode, curPage * pageSize, pageSize,
                                     keep, true)) {
        Log::Warning("Retrieving world list not allowed.");
    }
}

void WorldGalleryGUI::DrawOnlineColumn() {
    // With the default settings this column runs from 900 to 1330, clear of the local column,
    // which runs from 410 to 840.
    const Rect area{static_cast<float>(previewWidth + onlineStart), 0, static_cast<float>(previewWidth) + kColumnExtra,
                    ColumnHeight()};
    Gui::Fill(area, kBackdrop);
    Gui::Area(area, [this] {
        Gui::Column([this] {
            if (Gui::Button("Get Online Worlds", Gui::Place::Sized(kWideButton, static_cast<float>(butWidth)))) {
                RequestOnlinePage(true);
            }
            DrawPager();
            Gui::ScrollView({}, scrollPosition2, [this] {
                Gui::Column([this] {
                    // The callbacks may change the list while it is drawn.
                    const std::vector<ProjectInfo::Shared> page = projectList2;
                    for (const ProjectInfo::Shared& world : page) {
                        DrawOnlineWorld(world);
                    }
                });
            });
        });
    });
}

void WorldGalleryGUI::DrawPager() {
    const auto small = static_cast<float>(butWidth);
    Gui::Row([&] {
        // The button comes first in the test so that it is drawn on page 0 too, where a press does
        // nothing.
        if (Gui::Button("Prev", Gui::Place::Sized(kWideButton / 2, small)) && curPage > 0) {
            --curPage;
            RequestOnlinePage(false);
        }
        Gui::Space(small);
        // Here the test comes first, so the button is drawn just for a full page: with 10 to a
        // page, 10 worlds show it and 9 do not. If the last page is exactly full, one empty page
        // follows. The lower bound of 1 keeps the button away from an empty list when the page
        // size is 0.
        if (projectList2.size() >= static_cast<size_t>(std::max(wGallery->preloadWidth, 1)) &&
            Gui::Button("Next", Gui::Place::Sized(kWideButton / 2, small))) {
            ++curPage;
            RequestOnlinePage(false);
        }
    });
}

void WorldGalleryGUI::DrawOnlineWorld(const ProjectInfo::Shared& world) {
    const WorldGallery::Picture preview = wGallery->GetPreviewTexture(world->previewPic);
    // A world without a preview is left out with all its buttons. The gallery is asked again on
    // each pass, so the world appears once there is a picture.
    if (!preview) {
        return;
    }
    const auto width = static_cast<float>(previewWidth);
    if (Gui::PictureButton(preview, Gui::Place::Sized(width, width / 2))) {
        Download(world);
    }
    Gui::Label(fmt::format("{} - {} - {}... - FV : {}", world->name, world->dbid, Text::Prefix(world->guid, kGuidShown),
                           world->fileVersion),
               Gui::Place::Sized(width, 0));
    Gui::Label(fmt::format("O-ID: {} - {} ({:.2f} -  R : {} DLs : {} Vis : {})", world->ownerID, world->ownerName,
                           world->overallrating, world->userrating, world->downloads,
                           world->visibility != 0 ? "PRIVATE" : "PUBLIC"),
               Gui::Place::Sized(width, 0));
    DrawOnlineButtons(world);
    Gui::Space(static_cast<float>(butWidth));
}

void WorldGalleryGUI::DrawOnlineButtons(const ProjectInfo::Shared& world) {
    const auto small = static_cast<float>(butWidth);
    Gui::Row([&] {
        if (Gui::Button("Visibility", Gui::Place::Sized(kWideButton, small))) {
            SwitchVisibility(world);
        }
        Gui::Space(small);
        for (int rating = 0; rating <= kHighestRating; ++rating) {
            if (Gui::Button(fmt::to_string(rating), Gui::Place::Sized(small, small))) {
                Rate(world, rating);
            }
        }
        Gui::Space(small);
        if (Gui::Button("X", Gui::Place::Sized(small, small))) {
            Log::Info("Delete World Request: {}", world->name);
            // The action holds the gallery and the record, not the window. The answer is just
            // logged, so the world stays on the page until the list is requested again.
            AskToDelete("Delete World", world->name, [gallery = wGallery, world] {
                if (gallery) {
                    gallery->DeleteWorld(*world, [](int32_t result, const std::string& message) {
                        Log::Info("Delete World Response: {} - Desc : {}", result, message);
                    });
                }
            });
        }
    });
}

void WorldGalleryGUI::SwitchVisibility(const ProjectInfo::Shared& world) {
    Log::Info("Switch Visibility : {}", world->name);
    // The record changes when the server has confirmed the switch and takes the value from its
    // reply, not the one that was asked for.
    const auto switched = [world](int32_t result, const std::string& message) {
        Log::Info("Switch Visibility: {} - New Vis Value : {}", result, message);
        if (result == 0) {
            world->visibility = NumberOr(message);
        }
    };
    // Visibility 0 asks for private and any other value for public. After an unreadable reply the
    // record holds -2, which is labelled PRIVATE, and the next press asks for public.
    if (!wGallery->SetVisibility(*world, world->visibility == 0 ? ProjectInfo::kPrivate : ProjectInfo::kPublic,
                                 switched)) {
        Log::Warning("Visibility switching not allowed.");
    }
}

void WorldGalleryGUI::Rate(const ProjectInfo::Shared& world, int32_t rating) {
    Log::Info("Rate {}-Star World : {}", rating, world->name);
    // The rating shown is the one the server sends back, which need not be the number on the
    // button.
    wGallery->SetRating(*world, rating, [world](int32_t result, const std::string& message) {
        Log::Info("Set Rating: {} - New Rating : {}", result, message);
        // A refusal's message is no rating.
        if (result == 0) {
            world->userrating = NumberOr(message);
        }
    });
}

void WorldGalleryGUI::Download(const ProjectInfo::Shared& world) {
    // The result code is left unnamed because a missing package is what marks a failure here.
    const auto done = [self = Ref<WorldGalleryGUI>(this), world](int32_t, std::optional<Bytes> package) {
        if (!self) {
            return;
        }
        if (!package) {
            Log::Warning("Download failed : {}", world->name);
            self->Tell("Download failed", world->name);
            return;
        }
        Log::Info("Downloaded World : {} Data Size : {}", world->name, package->size());
        // SaveDownload throws on an unfit name or a failed write. It runs inside the gallery's
        // callback, so the error is dealt with here, where the player can be told.
        try {
            self->SaveDownload(world, std::move(*package));
        } catch (const std::exception& error) {
            Log::Error("Saving the download of {}: {}", world->name, error.what());
            self->Tell("Download failed", world->name);
        }
    };
    if (!wGallery->DownloadWorld(*world, done)) {
        Log::Warning("Download not allowed.");
    }
}

void WorldGalleryGUI::SaveDownload(const ProjectInfo::Shared& world, Bytes package) {
    // The names come from the service, so each must stay a single file name.
    if (!ApplicationStorage::IsSafeFileName(world->name) || !ApplicationStorage::IsSafeFileName(world->guid)) {
        throw DataError(fmt::format("\"{}\" cannot be the name of a file", world->name));
    }
    const WorldGallery::Picture preview = wGallery->GetPreviewTexture(world->previewPic);
    if (wGallery->fileVersion == WorldGallery::WorldVersion::Brickvale2) {
        std::optional<Bytes> thumbnail;
        if (preview) {
            // The picture is encoded before the routine starts, so StoreAside is handed plain
            // bytes and needs no texture.
            thumbnail = EncodeJpeg(preview->ToImage(), kJpegQuality);
        }
        StartRoutine(StoreAside(world, std::move(package), std::move(thumbnail)));
        return;
    }
    // The package and its picture go through one replacement, and the commit comes last, so an
    // exception from either write leaves it uncommitted.
    FileReplacement replacement;
    const std::string folder = wGallery->WorldDataPath();
    ApplicationStorage::WriteAllBytes(replacement, folder + world->name + std::string(WorldPackage::kExtension),
                                      package);
    if (preview) {
        ApplicationStorage::WriteAllBytes(replacement, folder + world->guid + ".png", EncodePng(preview->ToImage()));
    }
    replacement.Commit();
}

// The parameters are taken by value because the routine goes on after its caller has returned,
// when references to the caller's variables would dangle.
Routine WorldGalleryGUI::StoreAside(ProjectInfo::Shared world, Bytes package, std::optional<Bytes> thumbnail) {
    WorldPackageCheck check(std::move(package), [files = WorldFiles::Of(world->name), thumbnail = std::move(thumbnail)](
                                                    const WorldPackage& checked) { checked.Store(files, thumbnail); });
    mStoring.push_back(world->name);
    while (!check.IsDone()) {
        co_await NextFrame();
    }
    // Done before the result is taken, so the name leaves the status column whether or not the
    // check succeeded.
    std::erase(mStoring, world->name);
    try {
        // By now SaveDownload has returned and its caller can catch nothing more, so a failure is
        // logged and told from here.
        check.Take();
        Log::Info("Stored the download of {}", world->name);
    } catch (const std::exception& error) {
        Log::Error("Saving the download of {}: {}", world->name, error.what());
        Tell("Download failed", world->name);
    }
}

void WorldGalleryGUI::Tell(const std::string& title, const std::string& message) const {
    // Without a box the message is dropped; the callers have already logged the failure.
    if (msgBox) {
        msgBox->Tell(title, message);
    }
}

} // namespace Brickvale
