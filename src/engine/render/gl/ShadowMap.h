#pragma once

#include "engine/math/Shapes.h"
#include "engine/render/gl/DrawList.h"
#include "engine/render/gl/GlObject.h"
#include "engine/render/gl/Surface.h"
#include "engine/render/gl/View.h"

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_set>
#include <vector>

namespace Engine {

class Light;
class Painter;
struct PipelineSettings;
struct ViewUniforms;

/// The directional light's depth picture of what lies round one camera.
///
/// Drawing the scenery a second time in every frame would halve the frame rate of a software rasteriser, and the
/// scenery hardly changes. So large casters are kept in a picture that is only replaced when they, the light or the
/// camera's whereabouts have changed, and its replacement is drawn bit by bit over several frames. Small casters, which
/// tend to move, are drawn over a copy of it.
class ShadowMap {
public:
    /// Brings the map up to date, binds it, and fills in the shadow values of `uniforms`.
    void Update(Painter& painter, const Light& light, Vector3 cameraPosition, std::span<const DrawItem> casters,
                const PipelineSettings& pipeline, ViewUniforms& uniforms);

private:
    struct Picture {
        GlObject texture;
        GlObject framebuffer;
        Surface surface;
        View view;

        /// Stands for the casters that it holds, whatever their order.
        uint64_t contents = 0;

        void Allocate(int size);
    };

    float TexelSize() const;
    View PlaceView(Quaternion lightRotation, Vector3 cameraPosition) const;
    void UpdateScenery(Painter& painter, const View& wanted, std::span<const DrawItem> casters,
                       const ViewUniforms& uniforms);
    bool DrawMoreScenery(Painter& painter, std::span<const DrawItem> casters, const ViewUniforms& uniforms,
                         size_t budget);
    const Picture& AddSmallCasters(Painter& painter, std::span<const DrawItem> casters, const ViewUniforms& uniforms);

    int mSize = 0;
    float mDistance = 0;

    Picture mScenery;
    bool mHasScenery = false;

    /// Holds a texture only while a replacement for `mScenery` is being drawn.
    Picture mNextScenery;

    /// What `mNextScenery` holds so far, while it is being drawn.
    std::optional<std::unordered_set<uint64_t>> mDrawnKeys;

    Picture mCombined;

    /// The part of `mCombined`, in clip space, that differs from `mScenery`.
    Bounds mSpoiled;
};

} // namespace Engine
