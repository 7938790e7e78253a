/*
 * Tests colliders alone, then the scene queries over many of them, then triggers and rigid bodies.
 * Much of it guards the spatial index behind the queries: a test asks once, so that colliders are
 * known by their old place, changes them, and asks again. AskEach is the plain answer without an
 * index, which the randomised test holds the scene's answers against. Place puts a collider on a
 * node of its own under the root, and the order of these calls matters where ties or trigger
 * arrivals are compared.
 */
#include "engine/math/SeededRandom.h"
#include "engine/physics/BlockCourse.h"
#include "engine/physics/CharacterController.h"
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

    /// Whether the scene's obstacles reach into a unit box round `point`.
    bool HasObstaclesAt(Vector3 point) const {
        std::vector<Surface> surfaces;
        physics.CollectObstacles({point - Vector3::One() * 0.5f, point + Vector3::One() * 0.5f}, kAllLayers, surfaces);
        return !surfaces.empty();
    }

    Physics& physics = app.AddDevice<Physics>();
    const Ray ahead{{0, 0, 0}, {0, 0, 1}};
};

/// Asks every collider in turn, each with the nearest distance so far, as a scene cast is defined.
std::optional<RaycastHit> AskEach(const std::vector<Collider*>& colliders, const Ray& ray, float radius,
                                  float maxDistance) {
    std::optional<RaycastHit> nearest;
    for (const Collider* collider : colliders) {
        if (!collider->IsTrigger() && collider->IsActiveAndEnabled()) {
            // The best distance so far caps the next cast. Which of two equal hits wins depends on
            // the order of the list, so the caller lists colliders in the order they were added.
            const auto hit = collider->SphereCast(ray, radius, nearest ? nearest->distance : maxDistance);
            if (hit && hit->distance > 0.0f) {
                nearest = hit;
            }
        }
    }
    return nearest;
}

TEST_F(PhysicsTest, EachShapeAnswersRaysBoundsAndClosestPoints) {
    auto& mesh = Place<MeshCollider>({0, 0, 9});
    mesh.SetMesh({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}}, {0, 1, 2, 0, 2, 3});
    // A depth of 0.25 times the scale of 8 gives 2 units, so the box is 2 wide each way, even
    // after the quarter turn. Its near face lies at z = 9, as with the other three shapes.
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
    // A mesh without triangles and a trigger stand in front of both boxes; neither may stop a
    // cast.
    Place<MeshCollider>({0, 0, 1});
    Place<BoxCollider>({0, 0, 2}).SetTrigger(true);
    auto& far = Place<BoxCollider>({0, 0, 90});
    auto& near = Place<BoxCollider>({0, 0, 5});
    near.GetNode().SetLayer(3);

    EXPECT_EQ(physics.Raycast(ahead, kInfinity).value().collider, &near);
    EXPECT_EQ(physics.Raycast(ahead, 100, MaskOf(0)).value().collider, &far);
    // The box now spans x from 0.3 to 1.3: the ray at 0 misses it, a sphere of radius 0.5 does
    // not.
    near.GetNode().SetPosition({0.8f, 0, 5});
    EXPECT_EQ(physics.Raycast(ahead, 100).value().collider, &far);
    EXPECT_EQ(physics.SphereCast(ahead, 0.5f, 100).value().collider, &near);
    near.SetEnabled(false);
    far.GetNode().DestroyNow();
    EXPECT_FALSE(physics.SphereCast(ahead, 0.5f, 100));
}

TEST_F(PhysicsTest, AColliderThatChangesAfterAQueryIsFoundOnlyWhereItIsNow) {
    struct Case {
        const char* name;
        /// Takes the unit box at `kFrom` to `kTo`, or stretches it to reach there.
        std::function<void(BoxCollider&, Node& elsewhere)> change;
        bool stretches = false;
    };
    // At kTo the near face of the unit box is at z = 6 - 0.5 = 5.5. A stretched box stays centred
    // on kFrom and gets there by size: 100 - 189 / 2 = 5.5 along z, and 100 - 201 / 2 = -0.5 along
    // x, just past the ray.
    static constexpr Vector3 kFrom{100, 0, 100};
    static constexpr Vector3 kTo{0, 0, 6};
    const Case cases[] = {
        {"its node moves", [](BoxCollider& box, Node&) { box.GetNode().SetPosition(kTo); }},
        {"its parent moves", [](BoxCollider& box, Node&) { box.GetNode().Parent()->SetPosition(kTo - kFrom); }},
        {"it changes parent",
         [](BoxCollider& box, Node& elsewhere) { box.GetNode().SetParent(elsewhere, Keep::LocalPose); }},
        {"it grows",
         [](BoxCollider& box, Node&) {
             box.SetSize({201, 1, 189});
         },
         true},
        {"its node is scaled",
         [](BoxCollider& box, Node&) {
             box.GetNode().SetLocalScale({201, 1, 189});
         },
         true},
    };
    for (const Case& change : cases) {
        SCOPED_TRACE(change.name);
        Node& parent = root.AddChild("Parent");
        Node& elsewhere = root.AddChild("Elsewhere");
        // A box that changes parent keeps its local position, kFrom, so this offset brings it to
        // kTo in the world.
        elsewhere.SetPosition(kTo - kFrom);
        Node& node = parent.AddChild("Box");
        node.SetPosition(kFrom);
        auto& box = node.AddComponent<BoxCollider>();
        // Ask first, so that the box is known by where it was.
        ASSERT_TRUE(HasObstaclesAt(kFrom));
        ASSERT_FALSE(physics.Raycast(ahead, 1000));

        change.change(box, elsewhere);
        const std::optional<RaycastHit> hit = physics.Raycast(ahead, 1000);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider, &box);
        EXPECT_NEAR(hit->distance, 5.5f, 1e-3f);
        EXPECT_TRUE(HasObstaclesAt(kTo));
        // A stretched box still covers kFrom, so only a moved one must be gone from there.
        if (!change.stretches) {
            EXPECT_FALSE(HasObstaclesAt(kFrom)) << "the box is still found where it was";
            EXPECT_FALSE(physics.Raycast({kFrom - Vector3(0, 0, 10), {0, 0, 1}}, 20));
        }
        parent.DestroyNow();
        // After the change of parent the box hangs here; destroying the first parent alone would
        // leave it in the way of the next case.
        elsewhere.DestroyNow();
    }
}

TEST_F(PhysicsTest, AColliderThatIsSwitchedOffOrLeftOutIsNotFound) {
    struct Case {
        const char* name;
        std::function<void(BoxCollider&)> leaveOut;
        std::function<void(BoxCollider&)> bringBack;
    };
    const Case cases[] = {
        {"disabled", [](BoxCollider& box) { box.SetEnabled(false); }, [](BoxCollider& box) { box.SetEnabled(true); }},
        {"its node inactive", [](BoxCollider& box) { box.GetNode().SetActive(false); },
         [](BoxCollider& box) { box.GetNode().SetActive(true); }},
        {"its parent inactive", [](BoxCollider& box) { box.GetNode().Parent()->SetActive(false); },
         [](BoxCollider& box) { box.GetNode().Parent()->SetActive(true); }},
        {"made a trigger", [](BoxCollider& box) { box.SetTrigger(true); },
         [](BoxCollider& box) { box.SetTrigger(false); }},
        {"on a layer that is not asked for", [](BoxCollider& box) { box.GetNode().SetLayer(5); },
         [](BoxCollider& box) { box.GetNode().SetLayer(0); }},
        {"moved while switched off",
         [](BoxCollider& box) {
             box.SetEnabled(false);
             box.GetNode().SetPosition({300, 0, 5});
         },
         [](BoxCollider& box) {
             box.GetNode().SetPosition({0, 0, 5});
             box.SetEnabled(true);
         }},
        {"destroyed", [](BoxCollider& box) { box.GetNode().Parent()->DestroyNow(); }, {}},
    };
    const LayerMask asked = MaskOf(0);
    for (const Case& change : cases) {
        SCOPED_TRACE(change.name);
        Node& parent = root.AddChild("Parent");
        Node& node = parent.AddChild("Box");
        node.SetPosition({0, 0, 5});
        auto& box = node.AddComponent<BoxCollider>();
        std::vector<Surface> surfaces;
        ASSERT_TRUE(physics.Raycast(ahead, 100, asked));

        change.leaveOut(box);
        EXPECT_FALSE(physics.Raycast(ahead, 100, asked));
        physics.CollectObstacles({{-1, -1, 4}, {1, 1, 6}}, asked, surfaces);
        EXPECT_TRUE(surfaces.empty());
        // The destroyed case has no way back: its function is empty, and its parent is already
        // gone, so it must not be destroyed again here.
        if (change.bringBack) {
            change.bringBack(box);
            EXPECT_EQ(physics.Raycast(ahead, 100, asked).value().collider, &box);
            parent.DestroyNow();
        }
    }
}

TEST_F(PhysicsTest, ALongCastFindsTheNearestHitAcrossManyCells) {
    // A row of boxes a hundred columns of the index long, listed from the far end, and a ball in the next column
    // that only a sphere reaches; beside them a field of boxes, one to a column, that the cast passes by.
    for (int x = 0; x < 20; ++x) {
        for (int z = 0; z < 20; ++z) {
            Place<BoxCollider>(Vector3(100, 0, 0) + ToFloat(Vector3Int(x, 0, z)) * 16);
        }
    }
    std::vector<BoxCollider*> row;
    for (int box = 40; box >= 1; --box) {
        // Boxes are added from the farthest to the nearest, while inserting at the front makes
        // row[0] the nearest, at z = 40. A cast that settled for the first box added would give
        // the wrong one.
        row.insert(row.begin(), &Place<BoxCollider>({15, 0, 40.0f * static_cast<float>(box)}));
    }
    // The ball reaches down to x = 16.8 - 0.5 = 16.3: clear of the ray at 15, but within the 15 +
    // 1.5 = 16.5 of the sphere, which meets it before row[0].
    auto& ball = Place<SphereCollider>({16.8f, 0, 20}, 0.5f);
    const Ray along{{15, 0, -1000}, {0, 0, 1}};

    EXPECT_EQ(physics.Raycast(along, kInfinity).value().collider, row[0]);
    // 1000 units to z = 0, then 40 less half a box; a reach of 1039 falls just short.
    EXPECT_NEAR(physics.Raycast(along, kInfinity)->distance, 1039.5f, 1e-2f);
    EXPECT_FALSE(physics.Raycast(along, 1039));
    EXPECT_EQ(physics.SphereCast(along, 1.5f, kInfinity).value().collider, &ball);
    EXPECT_EQ(physics.Raycast({{15, 0, 2000}, {0, 0, -1}}, kInfinity).value().collider, row[39]);

    row[0]->GetNode().SetPosition({15, 0, -2000});
    EXPECT_EQ(physics.Raycast(along, kInfinity).value().collider, row[1]);
}

TEST_F(PhysicsTest, SceneQueriesAnswerAsEveryColliderAskedInTurnWould) {
    // Boxes and balls scattered over some hundred cells of the index, in no order, of which some move, grow or
    // switch off after the first queries, and pairs of boxes in the same place; rays of every length, from inside
    // and outside the crowd.
    SeededRandom random(7);
    const auto anywhere = [&](float spread) {
        return Vector3(random.Range(-spread, spread), random.Range(-20.0f, 20.0f), random.Range(-spread, spread));
    };
    std::vector<Collider*> colliders;
    for (int i = 0; i < 300; ++i) {
        if (i % 3 == 0) {
            colliders.push_back(&Place<SphereCollider>(anywhere(150), random.Range(0.2f, 3.0f)));
        } else {
            colliders.push_back(&Place<BoxCollider>(anywhere(150), anywhere(4) + Vector3(5, 5, 5) * 0.5f));
        }
        if (i % 10 == 0) {
            // A twin, which ties with it.
            colliders.push_back(&Place<BoxCollider>(colliders.back()->GetNode().Position(), Vector3(4, 4, 4)));
            // Same size and place as the box before it, so a ray meets both at the same distance,
            // and the tie must go the way AskEach decides it.
            colliders.push_back(&Place<BoxCollider>(colliders.back()->GetNode().Position(), Vector3(4, 4, 4)));
        }
    }
    colliders.push_back(&Place<BoxCollider>({0, -30, 0}, Vector3(2000, 1, 2000)));

    const auto compare = [&](int rays) {
        for (int i = 0; i < rays; ++i) {
            // Each fourth ray may start well outside the crowd, the even ones have no radius, and
            // each fifth has no end.
            const Ray ray(i % 4 == 0 ? anywhere(400) : anywhere(150), random.OnUnitSphere());
            const float radius = i % 2 == 0 ? 0.0f : random.Range(0.1f, 2.0f);
            const float reach = i % 5 == 0 ? kInfinity : random.Range(1.0f, 600.0f);
            const std::optional<RaycastHit> expected = AskEach(colliders, ray, radius, reach);
            const std::optional<RaycastHit> hit = physics.SphereCast(ray, radius, reach);
            ASSERT_EQ(hit.has_value(), expected.has_value()) << "ray " << i;
            if (hit) {
                EXPECT_EQ(hit->collider, expected->collider) << "ray " << i;
                // Compared without tolerance: an index may decide whom to ask, but the collider's
                // own answer must come through unchanged.
                EXPECT_EQ(hit->distance, expected->distance) << "ray " << i;
            }

            const Bounds region = Bounds{ray.origin, ray.origin}.Grown(random.Range(0.1f, 30.0f));
            std::vector<Surface> expectedSurfaces;
            // Gathered in the order of the list. The loop below compares by index, so
            // CollectObstacles has to keep that order too.
            for (const Collider* collider : colliders) {
                if (collider->IsActiveAndEnabled() && collider->WorldBounds().Intersects(region)) {
                    collider->CollectSurfaces(region, expectedSurfaces);
                }
            }
            std::vector<Surface> surfaces;
            physics.CollectObstacles(region, kAllLayers, surfaces);
            ASSERT_EQ(surfaces.size(), expectedSurfaces.size()) << "region " << i;
            for (size_t surface = 0; surface < surfaces.size(); ++surface) {
                EXPECT_EQ(surfaces[surface].GetBounds(), expectedSurfaces[surface].GetBounds()) << "region " << i;
            }
        }
    };
    compare(300);
    // Index 14 falls in both strides, so that collider is moved and then switched off; the ground,
    // at index 360, falls in neither.
    for (size_t i = 0; i < colliders.size(); i += 7) {
        colliders[i]->GetNode().SetPosition(anywhere(150));
    }
    for (size_t i = 3; i < colliders.size(); i += 11) {
        colliders[i]->SetEnabled(false);
    }
    // The first ball has index 0 and its twins follow it, so index 1 is a box and the cast holds.
    static_cast<BoxCollider*>(colliders[1])->SetSize({1, 1, 300});
    compare(300);
}

TEST_F(PhysicsTest, TriggersSeeVisitorsThatMoveIn) {
    // The box that comes first becomes a trigger only later, and is still raised first.
    std::vector<std::pair<Collider*, Collider*>> arrivals;
    const auto addPad = [&](Vector3 position) -> BoxCollider& {
        Node& pad = root.AddChild("Pad");
        pad.SetPosition(position);
        auto& trigger = pad.AddComponent<BoxCollider>(Vector3(4, 4, 4));
        trigger.TriggerEntered.Subscribe(pad, [&](Collider& visitor) { arrivals.emplace_back(&trigger, &visitor); });
        return trigger;
    };
    // This pad spans x from 50 to 54, the next one from 48 to 52. A ball of radius 0.5 at x = 51
    // lies in both, the walker at 49 in the second alone.
    BoxCollider& late = addPad({52, 0, 50});
    BoxCollider& pad = addPad({50, 0, 50});
    pad.SetTrigger(true);
    Node& group = root.AddChild("Group");
    auto& walker = group.AddChild("Walker").AddComponent<CharacterController>();
    auto& ball = Place<SphereCollider>({0, 0, 0}, 0.5f);
    // With a kinematic body the ball counts as a visitor but stays where the test puts it. The box
    // placed next lies in the pad from the start, has no body, and must raise nothing.
    ball.GetNode().AddComponent<RigidBody>().isKinematic = true;
    Place<BoxCollider>({50, 0, 50});
    StepSeconds(0.1f);
    ASSERT_TRUE(arrivals.empty());

    late.SetTrigger(true);
    ball.GetNode().SetPosition({51, 0, 50});
    group.SetPosition({49, 0, 50});
    StepSeconds(0.1f);
    using Arrival = std::pair<Collider*, Collider*>;
    // Arrivals come by trigger first and by visitor second, both in the order they were added.
    EXPECT_THAT(arrivals, testing::ElementsAre(Arrival(&late, &ball), Arrival(&pad, &walker), Arrival(&pad, &ball)));
    arrivals.clear();
    group.SetPosition({0, 0, 0});
    // This step lets the pad notice that the walker has left, so that coming back is a new
    // arrival. The ball, which stayed, is not raised again.
    StepSeconds(0.1f);
    group.SetPosition({50, 0, 51});
    StepSeconds(0.1f);
    EXPECT_THAT(arrivals, testing::ElementsAre(Arrival(&late, &walker), Arrival(&pad, &walker)));
}

TEST_F(PhysicsTest, AReplacedMeshIsSeenAtOnce) {
    auto& mesh = Place<MeshCollider>({});
    for (const float z : {3.0f, 40.0f}) {
        mesh.SetMesh({{-1, -1, z}, {-1, 3, z}, {3, -1, z}}, {0, 1, 2});
        const RaycastHit hit = physics.Raycast(ahead, 100).value();
        EXPECT_NEAR(hit.distance, z, 1e-3f);
        // The ray passes x = 0, which is 0.5 * -1 + 0.25 * -1 + 0.25 * 3; y works out alike with
        // the last two corners swapped.
        EXPECT_THAT(hit.barycentricCoordinate, IsNear(Vector3(0.5f, 0.25f, 0.25f)));
    }
    mesh.ClearMesh();
    EXPECT_FALSE(physics.Raycast(ahead, 100));
}

TEST_F(PhysicsTest, BodiesRestOnTheSceneryAndFallWhenItGoes) {
    // Built in place because the destructor destroys the course's node: a temporary would take the
    // course with it.
    std::optional<Testing::BlockCourse> ground(std::in_place, root, Vector3(500, 60, 500));
    ground->Ramp({0, 0, -2}, {0, 0, 2});
    // The collider's centre is half a unit off its node, so at rest the node is at y = 60 and the
    // box's top at 61. The upper box is centred on its node and so comes to rest at 61.5.
    Node& lower = Place<BoxCollider>({500, 61, 500}, Vector3::One(), Vector3(0.5f, 0.5f, 0.5f)).GetNode();
    Node& upper = Place<BoxCollider>({500.5f, 64, 500.5f}).GetNode();
    Node& bullet = Place<SphereCollider>({499, 70, 499}, 0.2f).GetNode();
    lower.AddComponent<RigidBody>();
    upper.AddComponent<RigidBody>();
    // It covers the 10 units in about 0.05 seconds, and the floor has no thickness, so a check
    // only of where each step ends could let it through.
    bullet.AddComponent<RigidBody>().velocity = {0, -200, 0};

    StepSeconds(3);
    EXPECT_THAT(lower.Position(), IsNear(Vector3(500, 60, 500), 0.3f));
    EXPECT_NEAR(upper.Position().y, 61.5f, 0.1f);
    EXPECT_NEAR(bullet.Position().y, 60.2f, 0.1f);

    // Bodies at rest must notice that the floor is gone and fall freely: 9.81 / 2 = 4.9 units in
    // the first second.
    ground.reset();
    StepSeconds(1);
    EXPECT_NEAR(lower.Position().y, 60 - 9.81f / 2, 0.3f);
}

TEST_F(PhysicsTest, ForcesFollowTheirMode) {
    auto& body = root.AddChild("Body").AddComponent<RigidBody>();
    body.useGravity = false;
    body.mass = 2;
    // An impulse is divided by the mass, 4 / 2 = 2, while a velocity change is taken as it is, 3.
    body.AddForce({4, 0, 0}, ForceMode::Impulse);
    body.AddForce({0, 3, 0}, ForceMode::VelocityChange);
    StepSeconds(1);
    EXPECT_THAT(body.GetNode().Position(), IsNear(Vector3(2, 3, 0), 0.1f));

    // Fifty calls, each worth a step of 0.02 seconds, push for one second: -4 / 2 = -2 and -3
    // cancel the velocity. No step follows, so AddForce has to act on the velocity at once.
    for (int step = 0; step < 50; ++step) {
        body.AddForce({-4, 0, 0}, ForceMode::Force);
        body.AddForce({0, -3, 0}, ForceMode::Acceleration);
    }
    EXPECT_THAT(body.velocity, IsNear(Vector3::Zero(), 1e-3f));
}

} // namespace
