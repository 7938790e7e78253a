#pragma once

#include "engine/core/Node.h"
#include "engine/core/Singleton.h"

#include <array>
#include <optional>
#include <vector>

namespace Engine {
class InputAction;
}

namespace Brickvale {

/// Lets the player take hold of the table-top world: one hand drags it, two also turn and zoom it. It is the player's
/// rig that moves and scales, never the world. Its node is active exactly in table-top mode.
class BoardManager final : public Engine::Singleton<BoardManager> {
public:
    /// The terrain's streaming target: the middle of the board.
    Engine::Ref<Engine::Node> terrainTarget;
    /// Where the target stood last frame. Set on enabling; the player and the hub keep it up from then on.
    Engine::Vector3 lastTerrainTarget;
    /// How far the off hand has moved the terrain this frame, in the rig's space.
    Engine::Vector3 terrainMoveDiff;

    /// Shown at the tip of a hand that holds the world.
    Engine::Ref<Engine::Node> leftMoveSphere;
    Engine::Ref<Engine::Node> rightMoveSphere;
    /// The player shows it while the off hand moves the terrain. Its first child is a label.
    Engine::Ref<Engine::Node> terrainMoveSphere;
    /// Shown during a drag: where the hands took hold of the world, and where they hold it now.
    Engine::Ref<Engine::Node> startMarker;
    Engine::Ref<Engine::Node> curMarker;
    /// Grow and shrink with the rig, from the scale that they have at creation.
    std::vector<Engine::Ref<Engine::Node>> objectsToScale;

    /// The rig's scale on entering the mode, and its limits while zooming.
    float boardMinificationFactor = 80;
    float minScale = 10;
    float maxScale = 80;

    void ScaleObjects(float factor);

    /// While anchored, the board ignores the hands.
    bool IsAnchored() const { return mAnchorMode; }
    void ToggleAnchorMode() { mAnchorMode = !mAnchorMode; }
    /// For a pinch of tracked hands. The first only marks a point; each later one restores the player's size and
    /// toggles the anchor mode.
    void AnchorWithPinch(bool rightHand);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;

private:
    struct Hand {
        Engine::Ref<Engine::InputAction> grip;
        /// A tracked fist began in view, and so may grab.
        bool fistValid = false;
        bool grabs = false;
    };

    /// How things stood when the hands last took hold.
    struct Drag {
        Engine::Vector3 grabbedPoint;
        /// From the left hand to the right, level, in the rig's space; zero for one hand.
        Engine::Vector3 span;
        Engine::Quaternion rigRotation;
        float rigScale = 1;
    };

    /// True if the hand has just taken hold or let go.
    bool UpdateGrab(bool rightHand);
    void UpdateTerrainMove(const Engine::Node& rig);
    void RestartDrag(const Engine::Node& rig);
    void ContinueDrag(Engine::Node& rig) const;
    /// Both in the rig's space.
    Engine::Vector3 GrabPoint() const;
    void ShowMarkers(bool shown) const;
    Engine::Vector3 HandSpan() const;

    /// Left and right.
    std::array<Hand, 2> mHands;
    Engine::Ref<Engine::InputAction> mLook;
    std::optional<Drag> mDrag;
    /// Where the off hand was last frame, during a terrain move.
    std::optional<Engine::Vector3> mLastTerrainMovePos;
    std::vector<Engine::Vector3> mStartScales;
    std::optional<Engine::Vector3> mAnchor;
    bool mAnchorMode = false;
};

} // namespace Brickvale
