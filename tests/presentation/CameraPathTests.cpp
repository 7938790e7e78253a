/*
 * Drives a camera along control points and checks its pose at chosen times, then sends the path
 * through its file and back. Points are child nodes of the path that carry a
 * CameraPathControlPoint, and InternalUpdate moves the path's clock by the seconds given. Save and
 * Load work in the current directory, so that test switches to a temporary folder and back.
 */
#include "engine/formats/Files.h"
#include "presentation/CameraPath.h"
#include "storage/ValuesDictionary.h"
#include "support/EngineTest.h"
#include "support/TemporaryFolder.h"

namespace KVCommon {
namespace {

using namespace Engine;

class CameraPathTest : public Testing::EngineTest {
protected:
    CameraPathTest() {
        path.pathObject = camera;
        path.pathTime = 4;
    }

    void AddPoint(Vector3 position, Quaternion rotation = {}) {
        Node& point = path.GetNode().AddChild("Point");
        point.AddComponent<CameraPathControlPoint>();
        point.SetLocalPosition(position);
        point.SetLocalRotation(rotation);
    }

    Node& camera = root.AddChild("Camera");
    CameraPath& path = root.AddChild("Tour").AddComponent<CameraPath>();
};

TEST_F(CameraPathTest, WaitsForASecondPointThenLoopsTheShortWayRound) {
    AddPoint({10, 0, 0}, Quaternion::FromEuler(0, 10, 0));
    Step();
    // One point gives no segment to travel, so the camera stays at the origin.
    EXPECT_EQ(camera.Position(), Vector3());

    AddPoint({20, 0, 0}, Quaternion::FromEuler(0, 350, 0));
    // The closed path has two segments that share the 4 seconds, so 2 seconds end exactly on the
    // second point.
    path.InternalUpdate(2);
    EXPECT_EQ(camera.Position(), Vector3(20, 0, 0));
    path.InternalUpdate(1);
    // Halfway from 350 back to 10 degrees is 0 by the short way; the long way would face backwards
    // at 180.
    EXPECT_LT(Angle(camera.Forward(), Vector3::Forward()), 1);
    path.InternalUpdate(1);
    EXPECT_EQ(camera.Position(), Vector3(10, 0, 0));
}

TEST_F(CameraPathTest, ComesBackFromItsFile) {
    const Testing::TemporaryFolder folder;
    const std::filesystem::path workingDirectory = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    EXPECT_THROW(path.Load(), SystemError);

    AddPoint({1, 2, 3});
    AddPoint({4, 5, 6}, {0, 1, 0, 0});
    path.close = false;
    path.Save();
    // This point and the changed flag were never saved, so Load has to discard both.
    AddPoint({7, 8, 9});
    path.close = true;
    path.Load();
    EXPECT_TRUE(std::filesystem::exists("Path_Tour.txt"));
    // Restored before the ASSERT below, which leaves the test when it fails, and before the folder
    // is removed.
    std::filesystem::current_path(workingDirectory);

    EXPECT_FALSE(path.close);
    ASSERT_EQ(path.ControlPoints().size(), 2u);
    // Loading names the points by index from 0, so this is the second one, added above as "Point".
    const Node& last = *path.GetNode().Find("ControlPoint_1");
    EXPECT_EQ(last.LocalPosition(), Vector3(4, 5, 6));
    EXPECT_EQ(last.LocalRotation(), Quaternion(0, 1, 0, 0));

    // A file whose points end early is refused, and the path stays as it was.
    std::filesystem::current_path(folder.Path());
    TemplatesDatabase::ValuesDictionary damaged;
    // Differs from the path's current false, so a Load that set the flag before it had read the
    // points would be noticed.
    damaged.SetValue("Close", true);
    damaged.SetValue("ControlPointsData", Bytes{1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0});
    ReplaceFile("Path_Tour.txt", damaged.SaveToBytes());
    EXPECT_THROW(path.Load(), DataError);
    std::filesystem::current_path(workingDirectory);
    EXPECT_FALSE(path.close);
    EXPECT_EQ(path.ControlPoints().size(), 2u);
}

} // namespace
} // namespace KVCommon
