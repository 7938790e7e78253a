#pragma once

#include "engine/math/Color.h"
#include "engine/render/Mesh.h"
#include "engine/render/gl/DrawList.h"

#include <memory>
#include <vector>

namespace Engine {

/// Keeps what `DebugDraw` was given until its time is up.
class DebugLines {
public:
    void Add(Vector3 from, Vector3 to, Color color, float seconds);
    void DropExpired();

    /// Adds one item for all the lines, if there are any.
    void AppendTo(std::vector<DrawItem>& items);

private:
    struct Line {
        Vector3 from;
        Vector3 to;
        Color32 color;
        int64_t frame;
        double expiry;
    };

    std::vector<Line> mLines;
    Mesh mMesh;
    std::shared_ptr<Material> mMaterial;
};

} // namespace Engine
