#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <filesystem>
#include <memory>

namespace Engine {

class Material;
class Texture;
class TheoraDecoder;

/// Plays a silent Theora clip into the main texture of a material, in real time whatever the time scale.
class VideoPlayer final : public Component {
public:
    std::shared_ptr<Material> target;
    /// The last frame has had its time. It stays on the material.
    Event<> ClipEnded;

    VideoPlayer();
    ~VideoPlayer() override;

    /// Shows the first frame at once. A clip that cannot be read is logged, and nothing plays.
    void Play(const std::filesystem::path& clip);
    void Stop();
    bool IsPlaying() const { return mDecoder != nullptr; }

protected:
    void OnUpdate() override;

private:
    /// False at the clip's end.
    bool ShowDueFrame();

    std::unique_ptr<TheoraDecoder> mDecoder;
    std::shared_ptr<Texture> mTexture;
    float mSecondsToNextFrame = 0;
};

} // namespace Engine
