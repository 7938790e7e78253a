#pragma once

#include "engine/core/Node.h"
#include "storage/BrickvaleNGProject.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class TextLabel;
class Texture;
} // namespace Engine

namespace Brickvale {

class DetailMenuLogic;
class KVButtonLogic;
class LevelButtonLogic;
class WorldGallery;
struct ProjectInfo;

/// The name of a project's game mode in the player's language.
std::string GameModeText(const BrickvaleNGProject& project);

/// The panel that lists the saved worlds in name order, a page at a time, and acts on the selected one.
class WorldMenuLogic final : public Engine::Component {
public:
    /// One page.
    std::vector<Engine::Ref<LevelButtonLogic>> levelButtons;
    Engine::Ref<KVButtonLogic> newButton;
    /// Usable only while a slot is selected.
    Engine::Ref<KVButtonLogic> loadButton;
    Engine::Ref<KVButtonLogic> editButton;
    Engine::Ref<KVButtonLogic> deleteButton;
    Engine::Ref<KVButtonLogic> backupButton;
    /// Needs a user who is logged in, too.
    Engine::Ref<KVButtonLogic> uploadButton;
    Engine::Ref<Engine::TextLabel> worldCounter;
    Engine::Ref<KVButtonLogic> previousPageButton;
    Engine::Ref<KVButtonLogic> nextPageButton;
    /// Stands in for the slots while there is no world.
    Engine::Ref<Engine::Node> emptyHint;
    Engine::Ref<DetailMenuLogic> detailMenu;
    Engine::Ref<WorldGallery> worldGallery;
    /// For a world whose own is missing or damaged.
    std::shared_ptr<Engine::Texture> defaultThumbnail;

    /// Reads the folder again. Like every redraw, it leaves no slot selected.
    void RefreshWorldList();
    void ScrollPage(int pages);
    void Select(LevelButtonLogic& slot);
    /// Turns to the page of a listed world and selects it.
    void SelectWorld(std::string_view name);

    void CreateNew();

    /// These act on the selected world. With a headset, `StartWorld` asks for the play mode before it loads.
    void StartWorld();
    void Load();
    void Edit();
    void Delete();
    void MakeBackup();
    /// A world without a creator becomes the user's first.
    void Upload();

protected:
    void OnEnable() override;

private:
    struct World {
        std::string name;
        /// Of the project information.
        std::string path;
        BrickvaleNGProject project;
    };

    int WorldCount() const { return static_cast<int>(mWorlds.size()); }
    int PageSize() const { return static_cast<int>(levelButtons.size()); }
    /// Null when the list is empty.
    World* SelectedWorld();
    void LogAction(std::string_view action, const World& world) const;

    void UpdateLoadButtons();
    void ShowWorld(LevelButtonLogic& slot, int fileIndex) const;
    void ShowCounter();
    void SetActionsAvailable(bool available);
    /// Gives the world the creator and the GUID that it lacks. False if its file could not be written.
    bool ClaimForUpload(World& world);
    void OnUploaded(const ProjectInfo& record, int32_t result, const std::string& reply);

    std::vector<World> mWorlds;
    /// The checksum of each world's last upload in this run, by its GUID.
    std::map<std::string, std::string> mUploadedProjects;
    Engine::Ref<KVButtonLogic> mSelectedButton;
    int mFileIndex = -1;
    int mPageIndex = 0;
};

} // namespace Brickvale
