#pragma once

#include "engine/core/Component.h"
#include "engine/math/Shapes.h"
#include "engine/math/Vector.h"
#include "engine/physics/RaycastHit.h"

#include <cstdint>

namespace Engine {
class Node;
}

namespace Brickvale {

class MarkerLogic;

/// Aims the build marker from its node, along a ray to `rayEnd` or at the nearest attachment point seen from the main
/// camera, and hands its block to the game's debug edit by hand. Main thread only.
class MarkerLogicTest final : public Engine::Component {
public:
    enum class TestMode : int32_t { Ray = 0, NearestAttach = 1 };

    static constexpr float kPickLength = 100;

    Engine::Ref<MarkerLogic> markerLogic;
    TestMode mode = TestMode::Ray;
    Engine::Ref<Engine::Node> rayEnd;
    Engine::Vector3 lastValidPos;
    int materialID = 50;
    Engine::Ray pr;
    Engine::RaycastHit hitInfo;
    Engine::RaycastHit hitInfo_sub;
    bool setBlock = false;
    /// Whether the last aim found a cell.
    bool found = false;

    /// Hands `materialID` at the marker to the game's edit in its debug form, which only logs the cells.
    void SetBlock();

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    void DrawPick() const;
};

} // namespace Brickvale
