#include "engine/physics/BlockCourse.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "support/EngineTest.h"
#include "support/MathMatchers.h"

namespace {

using namespace Engine;
using Testing::IsNear;

class PhysicsTest : public Testing::EngineTest {
protected:
    template <class Shape, class... Args>
    Shape& Place(Vector3 position, Args... arguments) {
        Node& node = root.AddChild("Shape");
        node.SetPosition(position);
        return node.AddComponent<Shape>(arguments...);
    }

    Physics& physics = app.AddDevice<Physics>();
    const Ray ahead{{0, 0, 0}, {0, 0, 1}};
};

TEST_F(PhysicsTest, EachShapeAnswersRaysBoundsAndClosestPoints) {
    auto& mesh = Place<MeshCollider>({0, 0, 9});
    mesh.SetMesh({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}}, {0, 1, 2, 0, 2, 3});
    auto& box = Place<BoxCollider>({0, 0, 10}, Vector3(1, 1, 0.25f));
    box.GetNode().SetLocalScale({2, 2, 8});
    box.GetNode().SetRotation(Quaternion::FromEuler(0, 90, 0));
    const Collider* shapes[] = {&mesh, &box, &Place<SphereCollider>({0, 0, 10}, 1.0f),
                                &Place<CapsuleCollider>({0, 1, 10}, 1.0f, 6.0f)};

    for (const Collider* shape : shapes) {
        const std::optional<RaycastHit> hit = shape->Raycast(ahead, 100);
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->distance, 9, 1e-3f);
        EXPECT_THAT(hit->point, IsNear(Vector3(0, 0, 9), 1e-3f));
        EXPECT_THAT(hit->normal, IsNear(Vector3::Back()));
        EXPECT_NEAR(shape->SphereCast(ahead, 0.5f, 100).value().distance, 8.5f, 1e-3f);
        EXPECT_FALSE(shape->Raycast(ahead, 8.9f));
        EXPECT_FALSE(shape->Raycast({{1.1f, 0, 0}, {0, 0, 1}}, 100));
        EXPECT_FALSE(shape->Raycast({{0, 0, 9.5f}, {0, 0, 1}}, 100));
        EXPECT_NEAR(shape->WorldBounds().min.z, 9, 1e-4f);
        EXPECT_THAT(shape->ClosestPoint({}), IsNear(Vector3(0, 0, 9)));
    }
}

TEST_F(PhysicsTest, SceneCastsFindTheNearestSolidCollider) {
    Place<MeshCollider>({0, 0, 1});
    Place<BoxCollider>({0, 0, 2}).isTrigger = true;
    auto& far = Place<BoxCollider>({0, 0, 90});
    auto& near = Place<BoxCollider>({0, 0, 5});
    near.GetNode().SetLayer(3);

    EXPECT_EQ(physics.Raycast(ahead, kInfinity).value().collider, &near);
    EXPECT_EQ(physics.Raycast(ahead, 100, MaskOf(0)).value().collider, &far);
    near.GetNode().SetPosition({0.8f, 0, 5});
    EXPECT_EQ(physics.Raycast(ahead, 100).value().collider, &far);
    EXPECT_EQ(physics.SphereCast(ahead, 0.5f, 100).value().collider, &near);
    near.SetEnabled(false);
    far.GetNode().DestroyNow();
    EXPECT_FALSE(physics.SphereCast(ahead, 0.5f, 100));
}

TEST_F(PhysicsTest, AReplacedMeshIsSeenAtOnce) {
    auto& mesh = Place<MeshCollider>({});
    for (const float z : {3.0f, 40.0f}) {
        mesh.SetMesh({{-1, -1, z}, {-1, 3, z}, {3, -1, z}}, {0, 1, 2});
        const RaycastHit hit = physics.Raycast(ahead, 100).value();
        EXPECT_NEAR(hit.distance, z, 1e-3f);
        EXPECT_THAT(hit.barycentricCoordinate, IsNear(Vector3(0.5f, 0.25f, 0.25f)));
    }
    mesh.ClearMesh();
    EXPECT_FALSE(physics.Raycast(ahead, 100));
}

TEST_F(PhysicsTest, BodiesRestOnTheSceneryAndFallWhenItGoes) {
    std::optional<Testing::BlockCourse> ground(std::in_place, root, Vector3(500, 60, 500));
    ground->Ramp({0, 0, -2}, {0, 0, 2});
    Node& lower = Place<BoxCollider>({500, 61, 500}, Vector3::One(), Vector3(0.5f, 0.5f, 0.5f)).GetNode();
    Node& upper = Place<BoxCollider>({500.5f, 64, 500.5f}).GetNode();
    Node& bullet = Place<SphereCollider>({499, 70, 499}, 0.2f).GetNode();
    lower.AddComponent<RigidBody>();
    upper.AddComponent<RigidBody>();
    bullet.AddComponent<RigidBody>().velocity = {0, -200, 0};

    StepSeconds(3);
    EXPECT_THAT(lower.Position(), IsNear(Vector3(500, 60, 500), 0.3f));
    EXPECT_NEAR(upper.Position().y, 61.5f, 0.1f);
    EXPECT_NEAR(bullet.Position().y, 60.2f, 0.1f);

    ground.reset();
    StepSeconds(1);
    EXPECT_NEAR(lower.Position().y, 60 - 9.81f / 2, 0.3f);
}

TEST_F(PhysicsTest, ForcesFollowTheirMode) {
    auto& body = root.AddChild("Body").AddComponent<RigidBody>();
    body.useGravity = false;
    body.mass = 2;
    body.AddForce({4, 0, 0}, ForceMode::Impulse);
    body.AddForce({0, 3, 0}, ForceMode::VelocityChange);
    StepSeconds(1);
    EXPECT_THAT(body.GetNode().Position(), IsNear(Vector3(2, 3, 0), 0.1f));

    for (int step = 0; step < 50; ++step) {
        body.AddForce({-4, 0, 0}, ForceMode::Force);
        body.AddForce({0, -3, 0}, ForceMode::Acceleration);
    }
    EXPECT_THAT(body.velocity, IsNear(Vector3::Zero(), 1e-3f));
}

} // namespace
