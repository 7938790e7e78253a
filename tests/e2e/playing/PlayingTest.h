#pragma once

#include "engine/render/Camera.h"
#include "session/MarkerLogic.h"
#include "support/MathMatchers.h"
#include "support/game/GameTest.h"
#include "world/materials/BlockBase.h"

namespace Testing {

/// A player on the grass of a flat world, in the middle of cell (0, 0, 0) and facing +z. All places are counted from
/// that cell's corner, which lies just short of a chunk border so that whatever is built ahead straddles it.
class PlayingTest : public GameTest {
public:
    static constexpr uint32_t kStone = 7;
    static constexpr uint32_t kWater = 9;
    static constexpr uint32_t kStairs = 404;
    static constexpr uint32_t kDoor = 440;
    static constexpr uint32_t kMatches = 961;
    static constexpr uint32_t kPaint = 963;

protected:
    void SetUp() override {
        LaunchIntoFlatWorld();
        origin = Engine::ToFloat(Engine::Vector3Int(0, FlatGroundLevel() + 1, 13));
        StandAt({0.5f, 0, 0.5f});
    }

    void StandAt(Engine::Vector3 place) {
        Player().SetPositionDirect(origin + place, Engine::Quaternion::Identity());
        Player().pitch = 0;
        Step(2);
    }

    Engine::Vector3 Feet() const { return Player().GetNode().Position() - origin; }
    Engine::Vector3 Eyes() const { return Player().playerCam->GetNode().Position() - origin; }
    uint32_t CellAt(Engine::Vector3 place) const { return Terrain().GetBlockFull(origin + place); }

    /// Both corners are included.
    void Fill(Engine::Vector3 first, Engine::Vector3 last, uint32_t value) {
        for (float x = first.x; x <= last.x; ++x) {
            for (float y = first.y; y <= last.y; ++y) {
                for (float z = first.z; z <= last.z; ++z) {
                    Terrain().SetBlock(origin + Engine::Vector3(x, y, z), value);
                }
            }
        }
        Terrain().FinishPipelineDirect();
    }
    void Put(Engine::Vector3 place, uint32_t value) { Fill(place, place, value); }

    /// Turns the view with the mouse, which gives a tenth of a degree for each pixel.
    void LookAt(Engine::Vector3 place) {
        const Engine::Vector3 angles = Engine::Quaternion::LookRotation(place - Eyes()).ToEuler();
        const Engine::Vector2 turn(Engine::DeltaAngle(Player().yaw, angles.y),
                                   -Engine::DeltaAngle(Player().pitch, angles.x));
        Controls().SendMouseMotion({}, turn * 10.0f);
        Step(2);
    }

    void Hold(Engine::Key key, float seconds) {
        Controls().SendKey(key, true);
        StepSeconds(seconds);
        Controls().SendKey(key, false);
        Step();
    }

    /// Right-clicks a place with that block or tool in hand.
    void Use(uint32_t material, Engine::Vector3 place) {
        Hub().SetMaterial(material);
        LookAt(place);
        Click(Engine::MouseButton::Right);
        Terrain().FinishPipelineDirect();
    }

    Engine::Vector3 origin;
};

} // namespace Testing
