#pragma once

#include "engine/render/Camera.h"
#include "engine/render/PostProcessProfile.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/gl/Surface.h"
#include "engine/render/gl/View.h"

#include <map>
#include <memory>
#include <optional>
#include <string_view>

namespace Engine {

class Material;
class Painter;

/// What is to be done to one camera's picture in this frame.
struct PostEffects {
    PostProcessProfile profile;
    AntiAliasing antiAliasing = AntiAliasing::None;
    bool hdr = false;

    static PostEffects Of(const Camera& camera);

    bool NeedsComposite() const;
    bool Any() const;
};

/// Runs a camera's effects, each as a few passes of a shader in `assets/shaders/post`, and keeps their buffers.
class PostProcessor {
public:
    /// The buffer to draw the scene into.
    RenderTarget& SceneBuffer(int width, int height, const PostEffects& effects);

    /// A buffer of the scene's size for a step of the caller's own.
    RenderTarget& SpareBuffer(int index);

    /// Shifts the view by this frame's fraction of a pixel, for temporal anti-aliasing.
    void Jitter(View& view);

    /// Takes the scene buffer, as seen from the unshifted `view`, to `destination`.
    void Run(Painter& painter, const PostEffects& effects, const View& view, const Surface& destination);

private:
    using Buffer = std::shared_ptr<RenderTarget>;

    /// The buffer of that name that is `divisor` times smaller than the scene's.
    Buffer GetBuffer(std::string_view name, TextureFormat format, int divisor = 1);
    Material& GetPass(std::string_view shader);
    void Draw(Material& pass, RenderTarget& source, const Surface& destination);
    Buffer Draw(Material& pass, RenderTarget& source, Buffer destination);

    void TrackMotion(const View& view);
    Buffer BlendWithHistory(const Buffer& source);
    Buffer BlurOutOfFocus(const Buffer& source, const PostProcessProfile::DepthOfField& lens, const View& view);
    Buffer BlurMotion(const Buffer& source, const PostProcessProfile::MotionBlur& blur);
    Buffer MakeGlow(RenderTarget& source, const PostProcessProfile::Bloom& bloom);
    void Composite(RenderTarget& source, const PostEffects& effects, const Surface& destination);
    void SmoothEdges(RenderTarget& source, AntiAliasing mode, const Surface& destination);

    Painter* mPainter = nullptr;
    std::map<std::pair<std::string_view, int>, Buffer> mBuffers;
    std::map<std::string_view, std::shared_ptr<Material>> mPasses;
    Buffer mScene;

    std::optional<View> mLastView;

    /// From this frame's clip space to the last one's; empty while the camera stands still.
    std::optional<Matrix4> mReprojection;

    Buffer mHistory;
    uint32_t mJitterIndex = 0;
};

} // namespace Engine
