/*
 * Moves a BlockCharacterController through a small block world and checks its position, the
 * collision flags that Move returns and isGrounded. The fixture starts the world, and AddBody
 * stands a body on the grass, with the engine's own CharacterController beside it where a test
 * asks for that.
 */
#include "engine/physics/Physics.h"
#include "session/BlockCharacterController.h"
#include "support/MathMatchers.h"
#include "support/world/WorldTest.h"

namespace {

using namespace Brickvale;
using namespace Engine;
using namespace Testing;
using namespace Testing::Blocks;

class BlockControllerTest : public WorldTest {
protected:
    static constexpr Vector3 kOnTheGrass{8.5f, kFlatGround + 1, 8.5f};

    BlockControllerTest() { StartWorld(); }

    BlockCharacterController& AddBody(bool withEngineController) {
        Node& node = root.AddChild("Body");
        if (withEngineController) {
            node.AddComponent<CharacterController>();
        }
        auto& body = node.AddComponent<BlockCharacterController>();
        body.terrain = terrain;
        body.center = Vector3::Up() * (body.height * 0.5f);
        node.SetPosition(kOnTheGrass);
        return body;
    }
};

TEST_F(BlockControllerTest, WithLowerPrecisionOnlyEverySecondMoveTouchesTheGround) {
    for (const bool lower : {true, false}) {
        BlockCharacterController& body = AddBody(false);
        body.lowerCollisionPrecision = lower;
        std::vector<bool> grounded;
        for (int move = 0; move < 4; ++move) {
            const CollisionFlags flags = body.Move(Vector3::Down() * 0.01f);
            grounded.push_back(body.isGrounded());
            EXPECT_EQ(flags, body.isGrounded() ? CollisionFlags::Below : CollisionFlags::None);
        }
        const std::vector<bool> expected = lower ? std::vector{true, false, true, false} : std::vector(4, true);
        EXPECT_EQ(grounded, expected);
        // Four moves without any ground would sink the body by 0.04, so a tolerance of 0.02 shows
        // that it is held in both modes.
        EXPECT_NEAR(body.GetNode().Position().y, kOnTheGrass.y, 0.02f);
        body.GetNode().DestroyNow();
    }
}

TEST_F(BlockControllerTest, ALongMoveStopsOnAFloorInsteadOfPassingThrough) {
    Fill(Vector3Int(6, 20, 6), Vector3Int(10, 20, 10), kStone);
    BlockCharacterController& body = AddBody(false);
    body.GetNode().SetPosition({8.5f, 21.5f, 8.5f});
    // The floor's top is at 21 and its underside at 20, while an unchecked move would end at 18.5,
    // clear of both.
    EXPECT_EQ(body.Move(Vector3::Down() * 3), CollisionFlags::Below);
    EXPECT_NEAR(body.GetNode().Position().y, 21, 0.05f);
}

TEST_F(BlockControllerTest, TheEngineControllerIsLiftedOutOfABlockPutWhereItStands) {
    app.AddDevice<Physics>();
    BlockCharacterController& body = AddBody(true);
    Fill(Vector3Int(8, kFlatGround + 1, 8), Vector3Int(8, kFlatGround + 3, 8), kStone);
    body.Move({});
    EXPECT_TRUE(body.isGrounded());
    // The three blocks end 3 above the grass, and the body is expected half a block above that,
    // although the move itself is zero.
    EXPECT_THAT(body.GetNode().Position(), IsNear(kOnTheGrass + Vector3(0, 3.5f, 0)));
    EXPECT_TRUE(log.Contains("Solid like a rock!  (8.50, 9.50, 8.50)"));
}

TEST(BlockCharacterController, SnapsTowardsZero) {
    // By the step of 0.5, -1.7 is -3.4 steps and is cut to -3, which gives -1.5, where rounding
    // down would give -2.
    EXPECT_EQ(BlockCharacterController::SnapPos({1.7f, -1.7f, 2.5f}, 0.5f), Vector3(1.5f, -1.5f, 2.5f));
}

} // namespace
