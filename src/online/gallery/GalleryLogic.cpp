/*
 * Drives the gallery panel: it asks WorldGallery for one page at a time, spreads the reply over a
 * fixed set of buttons, and shows details and permitted actions for the selected world. Sorting,
 * searching and scrolling change the query and normally end in RefreshGalleryList, whose reply
 * passes through OnPage to FillButtons. A refused request is explained by ExplainRefusal instead.
 * Filling the buttons clears the selection, and a request counter lets late replies be dropped.
 */
#include "online/gallery/GalleryLogic.h"

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/text/Localization.h"
#include "engine/text/TextLabel.h"
#include "online/account/AccountMenuLogic.h"
#include "online/gallery/GalleryButtonLogic.h"
#include "online/gallery/RatingMenuLogic.h"
#include "online/protocol/KVWebInterface.h"
#include "session/GameLogic.h"
#include "ui/BrickvaleMenuLogic.h"
#include "ui/KVButtonLogic.h"
#include "ui/widgets/LocalizedTextLabel.h"

#include <algorithm>

using namespace Engine;

namespace Brickvale {
namespace {

using Search = WorldGallery::WorldBrowserSearchMode;
using Sort = WorldGallery::WorldBrowserSortMode;

/// The next order, and the key of its name.
std::pair<Sort, const char*> After(Sort mode) {
    switch (mode) {
    case Sort::NEWEST:
        return {Sort::MOSTDOWNLOADED, "GALLERY_SORT_MOSTDOWNLOADED"};
    case Sort::MOSTDOWNLOADED:
        return {Sort::BESTRATED, "GALLERY_SORT_BESTRATED"};
    case Sort::BESTRATED:
        return {Sort::LASTUPDATED, "GALLERY_SORT_LASTUPDATED"};
    default:
        return {Sort::NEWEST, "GALLERY_SORT_NEWEST"};
    }
}

void Say(LocalizedTextLabel& label, std::string key) {
    label.key = std::move(key);
    label.Localize();
}

} // namespace

void GalleryLogic::Open() {
    GameLogic::Instance()->menuLogic->ShowPanel(GetNode().name);
    // The first time, `OnStart` asks.
    if (mLastRequest > 0) {
        RefreshGalleryList();
    }
}

void GalleryLogic::RefreshGalleryList() {
    // Each request gets its own number. After two quick clicks that make requests 4 and 5, the
    // reply to 4 finds `mLastRequest` at 5 and is dropped, so a slow answer can't overwrite the
    // newer page.
    const auto receive = [this, request = ++mLastRequest](int32_t result, const WorldGallery::Page& page) {
        if (request == mLastRequest) {
            OnPage(result, page);
        }
    };
    const auto pageSize = static_cast<int32_t>(galleryButtons.size());
    ShowStatus("GALLERY_LOADING");
    // With 12 buttons and page index 2, this asks for 12 worlds from index 24 on. False means that
    // nothing was sent and `receive` will not run, so the page is emptied here.
    mWasRefused = !worldGallery->RetrieveWorldList(worldGallery->currSearchMode, worldGallery->currSortMode,
                                                   pageSize * mPageIndex, pageSize, receive, true);
    if (mWasRefused) {
        FillButtons({});
        ExplainRefusal();
    }
}

void GalleryLogic::ToggleSort(bool refreshGallery) {
    const auto [mode, key] = After(worldGallery->currSortMode);
    mPageIndex = 0;
    worldGallery->currSortMode = mode;
    Say(*sortMode, key);
    if (refreshGallery) {
        RefreshGalleryList();
    }
}

void GalleryLogic::ToggleSearchMode(bool refreshGallery) {
    const bool all = worldGallery->currSearchMode == Search::SearchOwn;
    mPageIndex = 0;
    worldGallery->currSearchMode = all ? Search::SearchAll : Search::SearchOwn;
    Say(*searchMode, all ? "GALLERY_SEARCHALL" : "GALLERY_SEARCHOWN");
    if (refreshGallery) {
        RefreshGalleryList();
    }
}

void GalleryLogic::Scroll(int pages) {
    // Scrolling up from the first page stays there: 0 - 1 becomes 0. There is no upper limit here;
    // FillButtons takes `downButton` away instead.
    mPageIndex = std::max(mPageIndex + pages, 0);
    RefreshGalleryList();
}

void GalleryLogic::Select(GalleryButtonLogic* lbl) {
    previewImage->GetNode().Parent()->SetActive(lbl != nullptr);
    status->GetNode().SetActive(lbl == nullptr);
    // The old button is reset before the new one is selected. The other way round, picking the
    // same button twice would leave it in its default state.
    if (mSelectedButton) {
        mSelectedButton->ButtonLogic().SetState(KVButtonLogic::State::Default);
    }
    mSelectedButton = lbl;
    if (lbl) {
        lbl->ButtonLogic().Select();
        ShowDetails(*lbl);
        Log::Info("Select : {}", lbl->worldName->text);
        return;
    }

    ratingLogic->SetAvailable(false);
    for (KVButtonLogic* button : {downloadButton, loadButton, deleteButton, visibilityButton}) {
        button->SetAvailable(false);
    }
}

void GalleryLogic::OnStart() {
    worldGallery->PreviewRetrieved.Subscribe(*this, &GalleryLogic::OnPreviewRetrieved);
    // The toggles also write the labels, so they set the starting modes too: the order becomes the
    // one after `currSortMode`, and SearchOwn turns into SearchAll. Passing false holds the
    // request back until the end of this method.
    ToggleSort(false);
    worldGallery->currSearchMode = Search::SearchOwn;
    ToggleSearchMode(false);
    worldGallery->InstallConverter(*GameLogic::Instance()->terrain);
    AccountMenuLogic::OfHub().LoginStatusChanged.Subscribe(*this, &GalleryLogic::RefreshGalleryList);
    // A login is announced before its rights have come.
    worldGallery->webInterface->RightsChanged.Subscribe(*this, [this] {
        // The refresh at login may have been refused for lack of the right. `mWasRefused` limits
        // the retry to that case, so a page that was granted isn't loaded again.
        if (mWasRefused && worldGallery->May("ListGlobal")) {
            RefreshGalleryList();
        }
    });
    ratingLogic->RatingChanged.Subscribe(*this, &GalleryLogic::Rate);

    FillButtons({});
    RefreshGalleryList();
}

void GalleryLogic::OnPage(int32_t result, const WorldGallery::Page& page) {
    if (result == 0) {
        FillButtons(page);
        ShowStatus(page.empty() ? "GALLERY_EMPTY" : "GALLERY_PICK");
    } else {
        Select(nullptr);
        ShowStatus("ONLINE_UNAVAILABLE");
    }
}

/// Nobody is logged in, but that may be because the service is down.
void GalleryLogic::ExplainRefusal() {
    KVWebInterface& web = *worldGallery->webInterface;
    // Only the presence of a reply counts, not its text: any answer means that the service is up
    // and a login is lacking.
    const auto explain = [this, request = mLastRequest](const std::optional<std::string>& reply) {
        if (request == mLastRequest) {
            ShowStatus(reply ? "GALLERY_LOGINFIRST" : "ONLINE_UNAVAILABLE");
        }
    };
    worldGallery->StartRoutine(web.GetURL(web.StatusURL(), explain));
}

void GalleryLogic::FillButtons(const WorldGallery::Page& page) {
    Select(nullptr);
    worldGallery->ClearPreviewPool(page);
    for (size_t i = 0; i < galleryButtons.size(); ++i) {
        const ProjectInfo::Shared world = i < page.size() ? page[i] : nullptr;
        galleryButtons[i]->ButtonLogic().SetAvailable(world != nullptr);
        galleryButtons[i]->SetInfo(world ? worldGallery->GetPreviewTexture(world->guid) : nullptr, world);
    }
    pageIndicator->text = std::to_string(mPageIndex);
    upButton->SetAvailable(mPageIndex > 0);
    // A full page suggests that more follow: with 12 buttons, 12 worlds keep the button and 5 take
    // it away. If the total is an exact multiple of 12, the last step leads to an empty page.
    downButton->SetAvailable(page.size() >= galleryButtons.size());
}

void GalleryLogic::ShowDetails(const GalleryButtonLogic& button) {
    const ProjectInfo& world = *button.AssignedProjectInfo();
    const KVWebInterface& web = *worldGallery->webInterface;
    const bool isOwner = worldGallery->IsProjectOwner(world);
    const WorldGallery::Picture preview = button.PreviewImage();
    previewImage->GetMaterial()->SetMainTexture(preview ? preview : worldGallery->noTexturePlaceholder);
    ownerName->text = Localization::Format("GALLERY_BUILTBY", world.ownerName);

    // This must come before ShowRating, since making the stars unavailable resets them to 0.
    // Owners thus can't rate their world but still see its rating.
    ratingLogic->SetAvailable(!isOwner && web.Can("Rate"));
    ratingLogic->ShowRating(world.userrating);
    deleteButton->SetAvailable(isOwner);
    visibilityButton->SetAvailable(isOwner && web.Can("Visibility"));
    downloadButton->SetAvailable(web.Can("Download"));
    loadButton->SetAvailable(web.Can("Download"));
    ShowVisibility(world);
}

void GalleryLogic::ShowVisibility(const ProjectInfo& world) {
    Say(*visibility, world.visibility == ProjectInfo::kPrivate ? "GALLERY_VISPRIVATE" : "GALLERY_VISPUBLIC");
}

void GalleryLogic::ShowStatus(std::string key) {
    Say(*status, std::move(key));
}

void GalleryLogic::OnPreviewRetrieved(const std::string& guid) {
    Log::Info("PreviewRetrieved : {}", guid);
    // The page may have changed since the picture was asked for, so finding no button is normal.
    // Empty buttons have no project and are skipped.
    const auto button = std::ranges::find_if(galleryButtons, [&](const GalleryButtonLogic* candidate) {
        return candidate->AssignedProjectInfo() && candidate->AssignedProjectInfo()->guid == guid;
    });
    if (button != galleryButtons.end()) {
        (*button)->SetPreviewImage(worldGallery->GetPreviewTexture(guid));
    }
}

ProjectInfo::Shared GalleryLogic::SelectedWorld() const {
    return mSelectedButton ? mSelectedButton->AssignedProjectInfo() : nullptr;
}

} // namespace Brickvale
