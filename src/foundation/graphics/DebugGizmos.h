#pragma once

#include "engine/render/DebugDraw.h"
#include "foundation/Gizmos.h"

namespace KVCommon {

/// Shows gizmos in the window, as the renderer's debug lines.
class DebugGizmos final : public Gizmos {
public:
    /// The lines last for this frame, or for `seconds`.
    explicit DebugGizmos(float seconds = 0) : mSeconds(seconds) {}

    void Line(Engine::Vector3 from, Engine::Vector3 to, Engine::Color color) override {
        Engine::DebugDraw::Line(from, to, color, mSeconds);
    }

private:
    float mSeconds;
};

} // namespace KVCommon
