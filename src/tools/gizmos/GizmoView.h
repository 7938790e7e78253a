#pragma once

#include "engine/core/Component.h"
#include "engine/render/DebugPrimitives.h"

#include <vector>

namespace Brickvale {

/// Shows the developers' outlines of its scene in the window, once a frame: those of every intersection tester and
/// vertex visualiser, and its own boxes and lines.
class GizmoView final : public Engine::Component {
public:
    std::vector<DebugCode::DebugBox> boxes;
    std::vector<DebugCode::DebugLine> lines;

protected:
    void OnLateUpdate() override;
};

} // namespace Brickvale
