/*
 * Checks that where a player looks on one peer turns the head of that player's copy on the other.
 * A host and a guest share one simulated network under a single root, and both build players from
 * the same prefab. The test turns the guest's own figure, lets frames carry the change across and
 * compares the two heads.
 */
#include "engine/core/Application.h"
#include "engine/network/NetworkTransform.h"
#include "session/BlockPlayerModelMotor.h"
#include "support/EngineTest.h"
#include "support/MathMatchers.h"
#include "support/network/SampleSession.h"

#include <gmock/gmock.h>

using namespace Brickvale;
using namespace Engine;
using namespace Testing;

namespace {

// A base class of its own, listed first, so that the network is built before the engine parts that
// use it and destroyed after them.
struct WithNetwork {
    SimulatedNetwork network;
};

/// Two peers whose players are figures that nobody steers, so that a test sets where they look.
class RemoteAvatar : public WithNetwork, public EngineTest {
protected:
    SamplePeer& host = MakePeer();
    SamplePeer& guest = MakePeer();

    static void BuildFigure(Node& node) {
        node.AddComponent<Pawn>();
        node.AddComponent<NetworkTransform>();
        auto& motor = node.AddComponent<BlockPlayerModelMotor>();
        // Without control the motor takes no steering, so yaw and pitch keep the values a test
        // writes.
        motor.hasControl = false;
        motor.headTransform = node.AddChild("Head");
    }

    SamplePeer& MakePeer() {
        SamplePeer& peer = SamplePeer::Create(root);
        // The prefab has to be in place before the peer hosts or joins, since players are built
        // from it.
        peer.playerPrefab = {"Figure", BuildFigure};
        return peer;
    }

    void SetUp() override {
        // The network's clock moves just with the frames, so delivery depends on the number of
        // steps and not on real time.
        app.FrameStarted.Subscribe(host, [this] { network.now += frameSeconds; });
        host.HostOn(network, 1);
        guest.JoinOn(network, 2, 1);
        // The guest has no pawn until the join has gone through, and the test dereferences it.
        ASSERT_TRUE(StepUntil([&] { return guest.OwnPawn() != nullptr; }));
    }

    static BlockPlayerModelMotor& MotorOf(Pawn& pawn) { return *pawn.GetNode().GetComponent<BlockPlayerModelMotor>(); }
};

TEST_F(RemoteAvatar, TheHostSeesTheGuestsHeadTurnWhereTheGuestLooks) {
    BlockPlayerModelMotor& own = MotorOf(*guest.OwnPawn());
    // The same player on the other peer, found by the network id that both copies share.
    BlockPlayerModelMotor& seen = MotorOf(*host.FindPawn(own.GetNetId()));
    const Quaternion before = seen.headTransform->Rotation();
    Step(10);
    EXPECT_EQ(seen.headTransform->Rotation(), before) << "a head that nobody has turned stays as it is";

    own._yaw = 90;
    own._pitch = 30;
    Step();
    const Quaternion looking = own.headTransform->Rotation();
    // A quaternion and its negative are the same rotation, hence the absolute value. 0.9999 allows
    // about 1.6 degrees.
    EXPECT_TRUE(StepUntil([&] { return std::abs(Dot(seen.headTransform->Rotation(), looking)) > 0.9999f; }));
    EXPECT_THAT(seen.headTransform->Forward(), IsNear(own.headTransform->Forward(), 0.001f));

    // Turning the copy has no lasting effect: its head must still match the owner's after ten
    // frames.
    seen._yaw = 200;
    Step(10);
    EXPECT_THAT(seen.headTransform->Forward(), IsNear(own.headTransform->Forward(), 0.001f))
        << "only the owner turns it";
}

} // namespace
