#pragma once

#include "engine/core/Bytes.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/gui/GuiDevice.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "online/protocol/ProjectInfo.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {
class Texture;
}

namespace Brickvale {

class GUIMessageBox;
class KVWebInterface;
class WorldGallery;

/// A developer window over the game that exercises the gallery client directly: the local worlds with upload and
/// delete, the web layer's status, and a page of online worlds with download, visibility, rating and delete.
/// Main thread. Layout values are pixels.
class WorldGalleryGUI final : public Engine::GuiComponent {
public:
    // Settings.
    bool showGUI = true;
    Engine::Ref<WorldGallery> wGallery;
    int32_t previewWidth = 400;
    int32_t butWidth = 20;
    int32_t localStart = 410;
    int32_t onlineStart = 500;

    // Set at creation and start.
    Engine::Ref<KVWebInterface> webInterface;
    Engine::Ref<GUIMessageBox> msgBox;

    std::vector<ProjectInfo::Shared> projectListLocal;
    std::vector<std::shared_ptr<Engine::Texture>> previewListLocal;
    std::vector<int32_t> projectsToRemove;
    std::vector<ProjectInfo::Shared> projectList2;
    int32_t curPage = 0;
    Engine::Vector2 scrollPosition;
    Engine::Vector2 scrollPosition2;

    /// What the button "Get World Files Locally" does.
    void LoadLocalWorlds();
    /// What "Get Online Worlds" does, and the paging: asks for page `curPage` into an empty `projectList2`.
    void RequestOnlinePage(bool clearPreviews);
    /// Deletes a local world's files and marks it for removal from the list. Returns false if that failed.
    bool DeleteLocalWorld(const ProjectInfo::Shared& world);
    /// What the buttons of a world do.
    void Upload(const ProjectInfo::Shared& world);
    void Download(const ProjectInfo::Shared& world);
    /// Public when private, else private: a world whose visibility is not known becomes public.
    void SwitchVisibility(const ProjectInfo::Shared& world);
    void Rate(const ProjectInfo::Shared& world, int32_t rating);
    /// Writes a downloaded package into the world folder; a second-edition package is checked and written aside from
    /// the frames, and a failure there is told in the message box. Throws `Engine::DataError` and
    /// `Engine::SystemError`.
    void SaveDownload(const ProjectInfo::Shared& world, Engine::Bytes package);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnGui() override;

private:
    /// A column is this much wider than a preview.
    static constexpr float kColumnExtra = 30;
    static constexpr float kWideButton = 200;
    /// Behind each column, so that it can be read over the game.
    static constexpr Engine::Color kBackdrop{0.08f, 0.09f, 0.12f, 0.93f};

    Engine::Routine StoreAside(ProjectInfo::Shared world, Engine::Bytes package,
                               std::optional<Engine::Bytes> thumbnail);
    void Tell(const std::string& title, const std::string& message) const;
    void DrawLocalColumn();
    void DrawLocalWorld(size_t index);
    void DrawStatusColumn();
    void DrawOnlineColumn();
    void DrawPager();
    void DrawOnlineWorld(const ProjectInfo::Shared& world);
    void DrawOnlineButtons(const ProjectInfo::Shared& world);
    void ReadLocalWorld(const std::string& file);
    void AskToDelete(const std::string& caption, const std::string& name, std::function<void()> onOk);
    float ColumnHeight() const;

    /// The names of the downloads that are being checked and written.
    std::vector<std::string> mStoring;
};

} // namespace Brickvale
