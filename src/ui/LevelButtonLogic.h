#pragma once

#include "engine/core/Component.h"

#include <memory>
#include <string>

namespace Engine {
class MeshRenderer;
class TextLabel;
class Texture;
} // namespace Engine

namespace Brickvale {

/// One slot of the world list. Its node also carries the button.
class LevelButtonLogic final : public Engine::Component {
public:
    /// With a material of its own.
    Engine::Ref<Engine::MeshRenderer> previewImage;
    Engine::Ref<Engine::TextLabel> worldName;
    Engine::Ref<Engine::TextLabel> gameMode;
    Engine::Ref<Engine::TextLabel> additionalInfos;

    /// The place in the list of the world that it shows.
    int FileIndex() const { return mFileIndex; }

    /// Without a thumbnail the picture is hidden. Clears `additionalInfos`.
    void SetInfo(std::shared_ptr<Engine::Texture> thumbnail, std::string name, std::string mode, int fileIndex);

private:
    int mFileIndex = -1;
};

} // namespace Brickvale
