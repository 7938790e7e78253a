#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

#include <optional>

namespace Engine {
class MeshBuilder;
class MeshRenderer;
} // namespace Engine

namespace Brickvale {

class ChunkTerrain;

/// Makes the table-top world look like a model. It keeps its node on the terrain's target, closes the sides where the
/// terrain is cut off with a cross-section of the ground, and stands the whole on a wooden tray.
class BoardTray final : public Engine::Component {
public:
    /// Blocks from the middle of the board to each edge: the widest square that table-top mode always has meshes for.
    static constexpr float kHalfWidth = 32;

    Engine::Ref<ChunkTerrain> terrain;
    /// On this node.
    Engine::Ref<Engine::MeshRenderer> model;

protected:
    void OnEnable() override;
    void OnLateUpdate() override;

private:
    void Rebuild();
    /// The tray lies a little below the lowest ground that has been on it.
    void LowerFloor();
    void AddSide(Engine::MeshBuilder& mesh, Engine::Vector3 outwards) const;
    /// The strip of a side that cuts through one column, from its middle to `halfWidth` either way.
    void AddColumn(Engine::MeshBuilder& mesh, Engine::Vector3 middle, Engine::Vector3 halfWidth,
                   Engine::Vector3 outwards) const;
    void AddTray(Engine::MeshBuilder& mesh) const;

    std::optional<int> mFloor;
    float mSecondsToRebuild = 0;
};

} // namespace Brickvale
