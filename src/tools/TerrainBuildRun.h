#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

#include <optional>
#include <string_view>

namespace Brickvale {

class ChunkTerrain;

/// Builds the area round the terrain's target at once in one of the terrain's modes, logs the figures, and then lets
/// the camera on its node turn slowly round, so that a developer can compare the modes' land and time. Main thread.
class TerrainBuildRun final : public Engine::Component {
public:
    enum class Mode {
        /// `ChunkTerrain::Build` with `threadCount` worker threads.
        Workers,
        /// `ChunkTerrain::Build` with the staged pipeline that the game runs.
        Staged,
        /// One `ChunkTerrain::Update2`.
        Sequential
    };

    Engine::Ref<ChunkTerrain> terrain;
    Mode mode = Mode::Workers;
    /// Degrees a second.
    float turnSpeed = 6;
    /// Above the ground at the target.
    float eyeHeight = 9;
    /// The worker and sequential modes draw what they show with the first block material in this tint, so that it
    /// stands apart from what the staged pipeline shows. Clear: each block with its own material.
    Engine::Color overrideTint = Engine::Color::Clear();

    /// "workers", "staged" or "sequential".
    static std::optional<Mode> ParseMode(std::string_view name);

protected:
    void OnStart() override;
    void OnUpdate() override;
};

} // namespace Brickvale
