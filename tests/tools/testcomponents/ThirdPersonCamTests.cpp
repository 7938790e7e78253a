/*
 * Places a target below open sky or a single block and checks where the camera comes to rest after
 * one step, and that it looks down.
 */
#include "legacy/ai/LegacyWorld.h"
#include "support/MathMatchers.h"
#include "tools/testcomponents/ThirdPersonCam.h"

namespace {

using namespace Brickvale;
using namespace Engine;
using Testing::IsNear;

class ThirdPersonCamTest : public Testing::LegacyWorldTest {};

TEST_F(ThirdPersonCamTest, TheCameraStopsShortOfWhatIsInTheWayEvenPastTheTarget) {
    FlatChunk(0, 0);
    // The block covers x and z from 8 to 9, so a target at 8.5 is under it and one at 2.5 is not.
    Set(8, kGround + 3, 8, kSoil);
    struct Case {
        float targetHeight;
        float cameraHeight;
    };
    // Straight up from the target: free, under a ceiling at kGround + 3, and 0.1 below it, closer than the radius.
    const Case cases[] = {
        {kGround + 1.5f, kGround + 1.5f + 5.7f}, {kGround + 2.5f, kGround + 2.7f}, {kGround + 2.9f, kGround + 2.7f}};
    Node& target = root.AddChild("Target");
    ThirdPersonCam& cam = root.AddChild("Camera").AddComponent<ThirdPersonCam>();
    cam.target = target;
    // The length of 2 is not the distance: the free case expects the camera 5.7 above the target.
    cam.dir = {0, 2, 0};
    for (const Case c : cases) {
        const float x = c.targetHeight < kGround + 2 ? 2.5f : 8.5f;
        target.SetPosition({x, c.targetHeight, 8.5f});
        Step();
        EXPECT_THAT(cam.GetNode().Position(), IsNear(Vector3(x, c.cameraHeight, 8.5f), 1e-4f)) << c.targetHeight;
        // In the last case the camera sits 0.2 below the target and still looks down, so its view
        // follows dir and not the target's position.
        EXPECT_THAT(cam.GetNode().Forward(), IsNear(Vector3::Down(), 1e-4f));
    }
}

} // namespace
