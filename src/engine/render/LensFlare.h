#pragma once

#include "engine/render/Drawable.h"
#include "engine/render/Mesh.h"

#include <vector>

namespace Engine {

/// The ghosts that a bright light at this node leaves in a lens, strung along the line from it through the view's
/// centre.
class LensFlare final : public Drawable {
public:
    struct Ghost {
        /// 0 lies on the light, 1 in the centre, 2 opposite the light.
        float place = 0;

        /// The tangent of the angle that its radius spans.
        float radius = 0.1f;
        Color color;
    };

    std::vector<Ghost> ghosts;
    float intensity = 0;

    /// Lets the scene cover the ghosts, which otherwise lie over everything.
    bool occlusion = false;

    /// `shape` is the picture of each ghost.
    explicit LensFlare(std::shared_ptr<Texture> shape);

    Geometry Prepare(const Viewpoint& viewpoint) override;

private:
    Mesh mMesh;
};

} // namespace Engine
