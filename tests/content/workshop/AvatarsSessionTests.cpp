/*
 * Runs a host and a guest as two network peers inside one application, joined by UDP over
 * loopback. One call to Step advances both, so waiting for the network means stepping frames until
 * a condition holds. The test finds the host's own figure and the guest's copy of it by their
 * shared net id. It then drives the first with angles and keys, and checks that the second follows
 * its look without working out any movement itself.
 */
#include "content/scenes/GameScene.h"
#include "content/scenes/workshop/AvatarsScene.h"
#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/network/NetworkIdentity.h"
#include "engine/network/NetworkManager.h"
#include "engine/network/transport/UdpTransport.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "session/BlockPlayerModelMotor.h"
#include "support/FreePort.h"
#include "support/LogCapture.h"
#include "support/MathMatchers.h"
#include "tools/SessionStatusLine.h"
#include "world/terrain/ChunkTerrain.h"

#include <gtest/gtest.h>

namespace {

using namespace Brickvale;
using namespace Engine;
using namespace Testing;

/// The scene of figures hosting a session at a port of its own, stepped without a window, and a guest in the same
/// scene that joins it over loopback and spawns the scene's own figures below its node.
class AvatarsSessionTest : public testing::Test {
protected:
    static constexpr float kFrameSeconds = 1.0f / 60;

    AvatarsSessionTest() {
        GameSetup setup{.window = {.backend = WindowBackend::None}};
        // The guest connects to this same port below, so it must be chosen before the scene is
        // built.
        setup.deployment.port = FreePort();
        BuildAvatarsScene(app, setup, {.role = AvatarsSession::Role::Host});
        Node& root = app.GetScene().Root();
        host = *root.Find("Session")->GetComponent<NetworkManager>();

        Node& node = root.AddChild("Guest");
        auto& transport = node.AddComponent<UdpTransport>();
        guest = node.AddComponent<NetworkManager>();
        guest->transport = transport;
        guest->autoCreatePlayer = true;
        guest->playerPrefab = host->playerPrefab;
        // The guest's copies go below its own node, which is how SeenByGuest tells them from the
        // host's figures in the same scene.
        guest->spawnParent = node;
        guest->StartClient({std::string(UdpTransport::kScheme), "127.0.0.1", setup.deployment.port});

        Step(2);
        app.GetScene().FindComponent<ChunkTerrain>()->FinishPipelineDirect();
    }

    void Step(int frames = 1) {
        for (int frame = 0; frame < frames; ++frame) {
            app.Step(kFrameSeconds);
        }
    }
    // Time is counted in simulated frames, so 10 seconds are about 600 steps however long they
    // really take. The condition is tried once more after the last step.
    [[nodiscard]] bool StepUntil(const std::function<bool()>& done, float seconds = 10) {
        for (float passed = 0; passed < seconds && !done(); passed += kFrameSeconds) {
            Step();
        }
        return done();
    }

    // Null until the peer has spawned its local player, so tests must wait for it before they
    // dereference it.
    static BlockPlayerModelMotor* Own(NetworkManager& peer) {
        NetworkIdentity* player = peer.Client().LocalPlayer();
        return player ? player->GetNode().GetComponent<BlockPlayerModelMotor>() : nullptr;
    }
    /// The guest's copy of the host's own figure.
    BlockPlayerModelMotor* SeenByGuest() {
        const BlockPlayerModelMotor* original = Own(*host);
        for (BlockPlayerModelMotor* figure : guest->GetNode().GetComponentsInChildren<BlockPlayerModelMotor>()) {
            // The guest's own figure is also among these children, so only the net id singles out
            // the copy of the host's.
            if (original && figure->GetNetId() == original->GetNetId()) {
                return figure;
            }
        }
        return nullptr;
    }

    // Declared before the application, so it is destroyed after it and outlives its shutdown.
    LogCapture log;
    Application app;
    Ref<NetworkManager> host;
    Ref<NetworkManager> guest;
};

TEST_F(AvatarsSessionTest, TheGuestSeesTheHostsFigureTurnItsHeadWhereTheHostLooks) {
    // Both pointers are dereferenced right below, so both figures must have spawned first.
    ASSERT_TRUE(StepUntil([&] { return Own(*guest) && SeenByGuest(); }));
    BlockPlayerModelMotor& own = *Own(*host);
    BlockPlayerModelMotor& seen = *SeenByGuest();
    Step(5);
    const Node& eye = app.GetScene().FindComponent<Camera>()->GetNode();
    EXPECT_THAT(eye.Position(), IsNear(own.camAttachTransform->Position(), 0.001f)) << "the host looks out of its own";
    for (const Drawable* part : own.headTransform->GetComponentsInChildren<Drawable>()) {
        EXPECT_EQ(part->shadowCasting, ShadowCasting::ShadowsOnly) << "and does not see its own head";
    }
    EXPECT_THAT(Own(*guest)->GetNode().Position() - own.GetNode().Position(), IsNear(Vector3(0, 0, 2.5f), 0.05f))
        << "the guest starts a little way along the course";
    EXPECT_EQ(app.GetScene().FindComponent<SessionStatusLine>()->Text(), "Hosting: 4 figures in the session")
        << "both peers' copies of both figures are in this one scene";

    for (const float pitch : {30.0f, -40.0f}) {
        own._pitch = pitch;
        own._yaw = 20;
        Step();
        const Vector3 looking = own.headTransform->Forward();
        // Looking down gives a negative y, times 30 is negative; looking up gives a positive y,
        // times -40 is negative too.
        EXPECT_LT(looking.y * pitch, 0.0f) << "a positive pitch looks down";
        // A dot product above 0.9999 means that the two heads point less than about 0.8 degrees
        // apart.
        EXPECT_TRUE(StepUntil([&] { return Dot(seen.headTransform->Forward(), looking) > 0.9999f; })) << pitch;
    }

    GetDevice<Input>().SendKey(Key::W, true);
    bool seenMoves = false;
    for (int frame = 0; frame < 30; ++frame) {
        Step();
        seenMoves = seenMoves || !(seen.finalMoveVec == Vector3());
    }
    EXPECT_FALSE(seenMoves) << "only the owner moves a figure";
    GetDevice<Input>().SendKey(Key::W, false);
    // No frame has run since the key was released, so this is still the movement of the last frame
    // with the key held.
    EXPECT_NE(own.finalMoveVec, Vector3()) << "the host walks";
}

} // namespace
