#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "online/gallery/WorldPackage.h"
#include "online/protocol/ProjectInfo.h"

#include <functional>
#include <map>
#include <optional>
#include <span>

namespace Engine {
class Texture;
}

namespace Brickvale {

class KVWebInterface;

/// The client of the world gallery (docs/web-service.md). It carries its own requests, so its node must stay active.
/// An operation that returns false has been refused, and has sent nothing.
class WorldGallery final : public Engine::Component {
public:
    enum class WorldVersion : int32_t { Brickvale1, Brickvale2 };
    enum class WorldBrowserSearchMode : int32_t { SearchNone = -1, SearchOwn, SearchAll, SearchID };
    enum class WorldBrowserSortMode : int32_t {
        NOSORT = -1,
        NEWEST,
        OLDEST,
        MOSTDOWNLOADED,
        BESTRATED,
        LASTUPDATED,
        FEATURED
    };

    using Page = std::vector<ProjectInfo::Shared>;
    using Picture = std::shared_ptr<Engine::Texture>;
    using ConvertToBV2 = std::function<WorldPackage(WorldPackage& firstEdition)>;
    /// In each of these, the result 0 is success.
    using RetrieveCallback = std::function<void(int32_t result, const Page& page)>;
    using DownloadCallback = std::function<void(int32_t result, std::optional<Engine::Bytes> package)>;
    using ResultCallback = std::function<void(int32_t result, const std::string& message)>;

    // Settings.
    Engine::Ref<KVWebInterface> webInterface;
    /// The edition that is uploaded, and the newest that is listed.
    WorldVersion fileVersion = WorldVersion::Brickvale2;
    std::string dbListURL = "get_pic_id.php";
    /// Skips the client's own tests of rights. The service still makes its own.
    bool adminMode = false;
    /// Marks user requests as coming from the demo.
    bool forceDemo = false;
    /// Stands in for a local preview that is missing. Optional.
    Picture noTexturePlaceholder;
    /// The page size of `RetrieveWorldList()`.
    int32_t preloadWidth = 10;
    ConvertToBV2 convertBV1BV2;

    // What the screens browse.
    WorldBrowserSearchMode currSearchMode = WorldBrowserSearchMode::SearchOwn;
    WorldBrowserSortMode currSortMode = WorldBrowserSortMode::LASTUPDATED;

    /// Raised with a record's `previewPic` once `GetPreviewTexture` has it.
    Engine::Event<const std::string&> PreviewRetrieved;

    // Browsing and editing: WorldGallery.cpp.

    /// Asks for the page of `requestCount` worlds that holds `index`, or with `SearchID` for the world of that id.
    bool RetrieveWorldList(WorldBrowserSearchMode searchMode, WorldBrowserSortMode sortMode, int32_t index,
                           int32_t requestCount, RetrieveCallback rc, bool requestPreviewImages);
    /// Fills `ProjectList` with the first page, and fetches its previews only.
    void RetrieveWorldList();
    const Page& ProjectList() const { return mProjectList; }

    bool DownloadWorld(const ProjectInfo& p, DownloadCallback rc);
    /// The second-edition streams of a package; empty ones for an unknown file version. Throws `Engine::DataError`,
    /// and `std::logic_error` for a first-edition package without a converter.
    WorldPackage PostProcessDownload(const ProjectInfo& pi, Engine::ByteSpan zippedData) const;
    /// Sets `convertBV1BV2` to convert with that terrain's block types.
    void InstallConverter(ChunkTerrain& model);

    /// If one of these three requests fails, `rc` is not called. Its message is the new value, where there is one.
    void DeleteWorld(const ProjectInfo& p, ResultCallback rc);
    bool SetVisibility(const ProjectInfo& p, int32_t status, ResultCallback rc);
    bool SetRating(const ProjectInfo& p, int32_t rating, ResultCallback rc);

    bool IsProjectOwner(const ProjectInfo& pi) const;
    bool CanUpload(const ProjectInfo& pi) const;
    /// Whether the client would ask for something that needs this right.
    bool May(std::string_view right) const;
    /// The local world folder: absolute, with a final delimiter.
    const std::string& WorldDataPath() const { return mWorldDataPath; }

    // Previews: WorldGalleryPreviews.cpp.

    /// By a world's GUID; null if it is not in the pool.
    Picture GetPreviewTexture(const std::string& name) const;
    /// Lets go of all but the previews of these worlds. Whoever still shows one keeps it alive.
    void ClearPreviewPool(std::span<const ProjectInfo::Shared> except = {});
    /// For a file that is missing or damaged, a copy of the placeholder, or else a blank picture.
    Picture LoadTextureFile(const std::string& filePath) const;

    // Uploading: WorldGalleryUpload.cpp.

    /// Refuses a package whose checksum is `pi.chksum`. `rc` is optional. Throws `Engine::SystemError` if a file of
    /// the world is missing.
    bool UploadWorld(const ProjectInfo& pi, ResultCallback rc);
    /// MD5, in lower-case hex digits.
    static std::string GetCheckSum(Engine::ByteSpan data);

private:
    void OnCreate() override;
    void OnStart() override;
    /// Fetches one preview at a time.
    void OnUpdate() override;

    int32_t GalleryFileVersion() const;
    bool SendEdit(const ProjectInfo& p, std::string_view endpoint, std::string_view more, size_t messageField,
                  ResultCallback rc);
    /// False if the bytes are no picture that can be used.
    bool StorePreview(const ProjectInfo& world, Engine::ByteSpan encoded);
    void UploadWorldInternal(const ProjectInfo& pi, Engine::Bytes package, Engine::Bytes preview,
                             const std::string& chksum, ResultCallback rc);

    std::string mWorldDataPath;
    std::string mDBStorageURL;
    Page mProjectList;
    /// The last is fetched first.
    Page mPreviewImageWorkStack;
    ProjectInfo::Shared mProjectToFetch;
    std::map<std::string, Picture> mPreviewTextures;
};

/// Lets a gallery client that has no screen convert first-edition packages, with the scene's first terrain.
class ConversionHelper final : public Engine::Component {
public:
    Engine::Ref<WorldGallery> gallery;

private:
    void OnStart() override;
};

} // namespace Brickvale
