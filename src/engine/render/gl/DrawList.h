#pragma once

#include "engine/core/Node.h"
#include "engine/math/Shapes.h"
#include "engine/render/Drawable.h"
#include "engine/render/gl/View.h"

#include <span>
#include <vector>

namespace Engine {

class Occluder;

/// One sub-mesh with its material. Its pointers hold only until the scene next changes.
struct DrawItem {
    Geometry geometry;
    const Material* material = nullptr;
    size_t subMesh = 0;
    Bounds bounds;
    const Drawable* drawable = nullptr;

    /// An opaque material that has to be blended, since its group is fading.
    bool faded = false;

    int queue = 0;
    float distance = 0;
};

/// What one camera draws, culled and in order.
class DrawList {
public:
    std::vector<DrawItem> opaque;
    std::vector<DrawItem> sky;
    std::vector<DrawItem> transparent;

    /// Also those out of view, in no order.
    std::vector<DrawItem> shadowCasters;

    /// Takes what any of the views can see, and in a single view what the occluder, if any, does not hide.
    void Gather(std::span<const View> views, LayerMask layers, bool withShadowCasters, Occluder* occluder = nullptr);

    /// Takes the screen layer, all as `transparent`.
    void GatherScreenLayer(Vector2 screenSize);

private:
    void Clear();
    void Sort();
};

} // namespace Engine
