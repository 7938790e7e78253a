#pragma once

#include "engine/core/Component.h"
#include "online/protocol/ProjectInfo.h"

namespace Engine {
class MeshRenderer;
class TextLabel;
class Texture;
} // namespace Engine

namespace Brickvale {

class KVButtonLogic;
class RatingLogic;

/// One world on the gallery's page. Its node also carries the button.
class GalleryButtonLogic final : public Engine::Component {
public:
    /// With a material of its own.
    Engine::Ref<Engine::MeshRenderer> previewImage;
    Engine::Ref<Engine::TextLabel> worldName;
    Engine::Ref<Engine::TextLabel> worldID;
    Engine::Ref<Engine::TextLabel> gameMode;
    /// The parent of each of these two is hidden on an empty button.
    Engine::Ref<Engine::TextLabel> downloadNum;
    Engine::Ref<RatingLogic> rl;

    /// Null on an empty button.
    const ProjectInfo::Shared& AssignedProjectInfo() const { return mAssignedProjectInfo; }
    void SetInfo(std::shared_ptr<Engine::Texture> tex, ProjectInfo::Shared pi);

    std::shared_ptr<Engine::Texture> PreviewImage() const;
    /// Null hides the picture.
    void SetPreviewImage(std::shared_ptr<Engine::Texture> texture);

    KVButtonLogic& ButtonLogic() const;

private:
    ProjectInfo::Shared mAssignedProjectInfo;
};

} // namespace Brickvale
