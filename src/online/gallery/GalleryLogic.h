#pragma once

#include "online/gallery/WorldGallery.h"

namespace Engine {
class MeshRenderer;
class TextLabel;
} // namespace Engine

namespace Brickvale {

class GalleryButtonLogic;
class KVButtonLogic;
class LocalizedTextLabel;
class RatingMenuLogic;

/// The panel "GalleryMenu": a page of the online gallery, and what can be done with the selected world.
class GalleryLogic final : public Engine::Component {
public:
    Engine::Ref<WorldGallery> worldGallery;
    /// One page.
    std::vector<Engine::Ref<GalleryButtonLogic>> galleryButtons;
    Engine::Ref<KVButtonLogic> upButton;
    Engine::Ref<KVButtonLogic> downButton;
    Engine::Ref<Engine::TextLabel> pageIndicator;
    Engine::Ref<LocalizedTextLabel> sortMode;
    Engine::Ref<LocalizedTextLabel> searchMode;
    /// Stands in for the details while nothing is selected, and says why the page is as it is.
    Engine::Ref<LocalizedTextLabel> status;

    /// With a material of its own. Its parent holds all details, and shows while a world is selected.
    Engine::Ref<Engine::MeshRenderer> previewImage;
    Engine::Ref<Engine::TextLabel> ownerName;
    Engine::Ref<RatingMenuLogic> ratingLogic;
    Engine::Ref<LocalizedTextLabel> visibility;
    Engine::Ref<KVButtonLogic> visibilityButton;
    Engine::Ref<KVButtonLogic> deleteButton;
    Engine::Ref<KVButtonLogic> downloadButton;
    Engine::Ref<KVButtonLogic> loadButton;

    // Browsing: GalleryLogic.cpp.

    /// Shows the panel, with the page as it is now.
    void Open();
    void RefreshGalleryList();
    void ToggleSort(bool refreshGallery);
    void ToggleSearchMode(bool refreshGallery);
    void Scroll(int pages);
    /// Null clears the selection.
    void Select(GalleryButtonLogic* lbl);

    // Acting on the selected world: GalleryLogicActions.cpp. Each takes the world at the click, since the page may
    // change before the reply comes.

    void ToggleVisibility();
    /// Into the local world folder, after asking if that replaces a world.
    void DownloadWorld();
    /// Plays it from memory.
    void DownloadAndStartWorld();
    /// Asks first.
    void RemoveWorld();

private:
    void OnStart() override;

    void OnPage(int32_t result, const WorldGallery::Page& page);
    void ExplainRefusal();
    void FillButtons(const WorldGallery::Page& page);
    void ShowDetails(const GalleryButtonLogic& button);
    void ShowVisibility(const ProjectInfo& world);
    void ShowStatus(std::string key);
    void OnPreviewRetrieved(const std::string& guid);
    ProjectInfo::Shared SelectedWorld() const;

    void Rate(int rating);
    /// Both check the package aside from the frames, and tell the player how that went.
    void SaveDownload(const ProjectInfo::Shared& world, Engine::Bytes zipped,
                      const WorldGallery::Picture& preview) const;
    void StartDownload(const ProjectInfo::Shared& world, Engine::Bytes zipped);

    Engine::Ref<GalleryButtonLogic> mSelectedButton;
    int mPageIndex = 0;
    /// Counts the requests for a page. Only the last one's reply is shown.
    uint64_t mLastRequest = 0;
    bool mWasRefused = false;
};

} // namespace Brickvale
