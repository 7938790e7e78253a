/*
 * Talks to the gallery service: it builds the addresses for listing, downloading and editing
 * worlds, starts the requests as routines and turns the replies into results for the caller's
 * callback. A request method that returns false has sent nothing, for lack of a right or a valid
 * id, and won't call the callback. Lists can also feed the stack of previews to fetch. First
 * edition packages need a converter, which must be installed before PostProcessDownload gets one.
 */
#include "online/gallery/WorldGallery.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/http/HttpClient.h"
#include "online/protocol/KVWebInterface.h"
#include "online/protocol/WebReply.h"
#include "session/WorldFiles.h"
#include "storage/ApplicationStorage.h"
#include "world/terrain/ChunkTerrain.h"

#include <algorithm>

using namespace Engine;
using namespace KVCommon;

namespace Brickvale {
namespace {

std::string_view SortKey(WorldGallery::WorldBrowserSortMode mode) {
    using enum WorldGallery::WorldBrowserSortMode;
    switch (mode) {
    case MOSTDOWNLOADED:
        return "&sort=MostDownloaded";
    case BESTRATED:
        return "&sort=BestRated";
    case LASTUPDATED:
        return "&sort=LastUpdated";
    default:
        return "";
    }
}

std::string PageKeys(int64_t index, int64_t pageSize) {
    // The index is rounded down to a whole page: with a size of 12, index 30 asks for 24 to 36. A
    // size of 0 can't be divided by, so it gives an empty range at 0.
    const int64_t start = pageSize == 0 ? 0 : index / pageSize * pageSize;
    return fmt::format("&file_id=-1&startindex={}&endindex={}", start, start + pageSize);
}

template <class Id>
bool IsLinked(const std::vector<Id>& linked, const Id& id, bool adminMode) {
    return std::ranges::any_of(linked, [&](const Id& candidate) { return candidate == id || adminMode; });
}

} // namespace

bool WorldGallery::RetrieveWorldList(WorldBrowserSearchMode searchMode, WorldBrowserSortMode sortMode, int32_t index,
                                     int32_t requestCount, RetrieveCallback rc, bool requestPreviewImages) {
    // Listing one's own worlds needs no right; listing all of them, or looking one up by its id,
    // does.
    if (searchMode != WorldBrowserSearchMode::SearchOwn && !May("ListGlobal")) {
        Log::Error("WebInterface not valid or NO Permission");
        return false;
    }
    // For SearchID the index is the id of the world itself, and no page range is sent.
    const bool byId = searchMode == WorldBrowserSearchMode::SearchID;
    std::string url = fmt::format(
        "{}{}?ver=1&account_id={}&searchmode={}&fileversion={}{}{}{}", webInterface->mainURL, dbListURL,
        webInterface->userID, static_cast<int32_t>(searchMode), GalleryFileVersion(), SortKey(sortMode),
        byId ? fmt::format("&file_id={}", index) : PageKeys(index, requestCount), adminMode ? "&perm=8" : "");

    const auto receive = [this, rc = std::move(rc), requestPreviewImages](const std::optional<std::string>& text) {
        Log::Info("{}", text.value_or(""));
        // Without a reply the callback still runs, with `kNotANumber` as its result and no worlds,
        // so the caller can stop waiting.
        const WorldList list = text ? WorldList::Parse(*text) : WorldList{kNotANumber};
        if (requestPreviewImages) {
            mPreviewImageWorkStack.insert(mPreviewImageWorkStack.end(), list.worlds.begin(), list.worlds.end());
        }
        rc(list.result, list.worlds);
    };
    StartRoutine(webInterface->GetURL(std::move(url), receive));
    return true;
}

void WorldGallery::RetrieveWorldList() {
    mProjectList.clear();
    mPreviewImageWorkStack.clear();
    const auto keep = [this](int32_t result, const Page& page) {
        if (result == 0) {
            mProjectList.insert(mProjectList.end(), page.begin(), page.end());
            mPreviewImageWorkStack.insert(mPreviewImageWorkStack.end(), page.begin(), page.end());
        }
    };
    // Passing false keeps the worlds from being queued for previews twice, since `keep` queues
    // them itself, and only on success.
    RetrieveWorldList(currSearchMode, currSortMode, 0, preloadWidth, keep, false);
}

bool WorldGallery::DownloadWorld(const ProjectInfo& p, DownloadCallback rc) {
    // Players may fetch the worlds of their own account without the right.
    if (!May("Download") && p.ownerID != webInterface->userID) {
        return false;
    }
    std::string url = fmt::format("{}?ver=1&file_id={}&owner_id={}&downloader_id={}&f={}{}", mDBStorageURL, p.dbid,
                                  p.ownerID, webInterface->userID, PercentEncode(p.name), WorldPackage::kExtension);
    StartRoutine(webInterface->Download(std::move(url), [rc = std::move(rc)](std::optional<Bytes> body) {
        const int32_t result = body ? 0 : 1;
        rc(result, std::move(body));
    }));
    return true;
}

WorldPackage WorldGallery::PostProcessDownload(const ProjectInfo& pi, ByteSpan zippedData) const {
    if (pi.fileVersion == ProjectInfo::kSecondEdition) {
        return WorldPackage::Unpack(zippedData);
    }
    if (pi.fileVersion != ProjectInfo::kFirstEdition) {
        Log::Error("Downloaded For FileVersion : {} not implemented. World : {} Data Size : {}", pi.fileVersion,
                   pi.name, zippedData.size());
        return {};
    }
    // Only a first edition gets this far, so a gallery without a converter can still unpack second
    // editions.
    if (!convertBV1BV2) {
        throw std::logic_error("No Convert function assigned");
    }
    WorldPackage firstEdition = WorldPackage::Unpack(zippedData);
    return convertBV1BV2(firstEdition);
}

void WorldGallery::InstallConverter(ChunkTerrain& model) {
    // The conversion is built anew at each call, from the terrain as it is then and not as it was
    // at installation. Calling InstallConverter again replaces the converter.
    convertBV1BV2 = [model = Ref<ChunkTerrain>(model)](WorldPackage& old) {
        return old.Converted(WorldPackage::Conversion::For(*model, true));
    };
}

void WorldGallery::DeleteWorld(const ProjectInfo& p, ResultCallback rc) {
    SendEdit(p, "delete_id.php", "", 1, std::move(rc));
}

bool WorldGallery::SetVisibility(const ProjectInfo& p, int32_t status, ResultCallback rc) {
    return May("Visibility") &&
           SendEdit(p, "set_visibility.php", fmt::format("&visibility={}", status), 2, std::move(rc));
}

bool WorldGallery::SetRating(const ProjectInfo& p, int32_t rating, ResultCallback rc) {
    return May("Rate") && SendEdit(p, "set_rating.php", fmt::format("&rating={}", rating), 3, std::move(rc));
}

bool WorldGallery::IsProjectOwner(const ProjectInfo& pi) const {
    return IsLinked(webInterface->linkedUserIDs, pi.ownerID, adminMode);
}

bool WorldGallery::CanUpload(const ProjectInfo& pi) const {
    return IsLinked(webInterface->linkedPlatformIDs, pi.ownerAnonID, adminMode);
}

bool WorldGallery::May(std::string_view right) const {
    return adminMode || webInterface->Can(right);
}

void WorldGallery::OnCreate() {
    if (forceDemo) {
        webInterface->additionalUserInfo = "&apptype=1";
    }
}

void WorldGallery::OnStart() {
    // Downloads use the address put together here, while lists and edits read `mainURL` at each
    // call. It must therefore be set before this runs.
    mDBStorageURL = webInterface->mainURL + "get_file_bv2.php";
    mWorldDataPath =
        fileVersion == WorldVersion::Brickvale2 ? WorldFiles::Folder() : ApplicationStorage::WorldDataPath();
    ApplicationStorage::CreateDirectory(mWorldDataPath);
    Log::Info("{}", mWorldDataPath);
}

int32_t WorldGallery::GalleryFileVersion() const {
    // The number sent lies two above the enum's value, so 0 is sent as 2.
    return static_cast<int32_t>(fileVersion) + 2;
}

// Sends one change to a world. The reply's first field is the result, and `messageField` says
// which field holds the text for the caller: 1 for deleting, 2 for visibility, 3 for rating. A
// reply too short for it gives an empty text.
bool WorldGallery::SendEdit(const ProjectInfo& p, std::string_view endpoint, std::string_view more, size_t messageField,
                            ResultCallback rc) {
    if (p.dbid < 0) {
        Log::Error("Wrong DBID ({})", p.dbid);
        return false;
    }
    const auto receive = [messageField, rc = std::move(rc)](const std::optional<std::string>& text) {
        if (text) {
            Log::Info("{}", *text);
            const WebReply reply(*text);
            rc(GetIntFromString(reply[0]), messageField < reply.FieldCount() ? reply[messageField] : "");
        }
    };
    StartRoutine(webInterface->GetURL(fmt::format("{}{}?ver=1&account_id={}&file_id={}{}", webInterface->mainURL,
                                                  endpoint, webInterface->userID, p.dbid, more),
                                      receive));
    return true;
}

void ConversionHelper::OnStart() {
    // The terrain is found even while it is inactive, and must exist in the scene because the
    // result is dereferenced at once. GalleryLogic installs a converter as well; whichever runs
    // last stays.
    gallery->InstallConverter(*GetScene().FindComponent<ChunkTerrain>(Inactive::Include));
}

} // namespace Brickvale
