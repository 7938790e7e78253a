/*
 * Advances moving bodies with Bullet and carries the results back to their nodes. Each `Step`
 * writes pose and velocity from the components into their twins, drops contacts whose ground is
 * gone, steps the world once, then reads the twins back. The order matters, since the solver has
 * to see this step's state and the components its outcome. Scenery takes part as one static body
 * whose shape asks a callback for the surfaces in a region when the solver needs them. A twin
 * exists while its component can be simulated, so a body may leave the world and enter it again.
 */
#include "engine/physics/Dynamics.h"

#include "engine/core/Node.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <utility>

namespace Engine {
namespace {

constexpr float kWorldExtent = 1e8f;
/// Of a body that has no collider.
constexpr float kPointRadius = 0.05f;
constexpr float kContactReach = 0.05f;
constexpr int kRoundSides = 8;
/// As shares of a body's inner radius: a body that moves further than the first in a step is swept, as a sphere of
/// the second, so that it cannot pass through a thin wall.
constexpr float kSweptMotionShare = 0.5f;
constexpr float kSweptSphereShare = 0.8f;

btVector3 ToBullet(Vector3 vector) {
    return {vector.x, vector.y, vector.z};
}

Vector3 FromBullet(const btVector3& vector) {
    return {vector.x(), vector.y(), vector.z()};
}

/// Hands a capsule to the solver as rings of triangles.
void Tessellate(const Surface& capsule, const std::function<void(Vector3, Vector3, Vector3)>& emit) {
    const Quaternion upright = Quaternion::FromTo(Vector3::Up(), capsule.Corner(1) - capsule.Corner(0));
    // The first three rings go round one end, the last three round the other; 0 stands twice so
    // that the band between them is the straight side. At 90 and -90 a ring shrinks to a point, so
    // 16 of the 5 * 8 * 2 = 80 triangles have no area, and `processAllTriangles` leaves those out.
    constexpr float kLatitudes[] = {90.0f, 45.0f, 0.0f, 0.0f, -45.0f, -90.0f};
    constexpr int kRingCount = static_cast<int>(std::size(kLatitudes));
    const auto point = [&](int ring, int side) {
        const Quaternion turn =
            Quaternion::FromEuler(kLatitudes[ring], 360.0f * static_cast<float>(side) / kRoundSides, 0);
        return capsule.Corner(ring < kRingCount / 2 ? 0 : 1) + upright * (turn * Vector3::Forward()) * capsule.Radius();
    };
    for (int ring = 0; ring + 1 < kRingCount; ++ring) {
        for (int side = 0; side < kRoundSides; ++side) {
            emit(point(ring, side), point(ring, side + 1), point(ring + 1, side + 1));
            emit(point(ring, side), point(ring + 1, side + 1), point(ring + 1, side));
        }
    }
}

/// All that does not move, as one endless shape.
class SceneryShape final : public btConcaveShape {
public:
    explicit SceneryShape(Dynamics::SceneryQuery query) : mQuery(std::move(query)) {
        // Bullet takes its "custom concave" type for a distance field, and would never ask for triangles.
        m_shapeType = FAST_CONCAVE_MESH_PROXYTYPE;
    }

    void processAllTriangles(btTriangleCallback* callback, const btVector3& min, const btVector3& max) const override {
        int index = 0;
        const auto emit = [&](Vector3 p0, Vector3 p1, Vector3 p2) {
            btVector3 corners[] = {ToBullet(p0), ToBullet(p1), ToBullet(p2)};
            // A triangle without area has no normal to push a body along. The index counts what is
            // passed on, so it has no gaps, and starts again at each call.
            if (!Approximately(Cross(p1 - p0, p2 - p0), Vector3::Zero())) {
                callback->processTriangle(corners, 0, index++);
            }
        };
        std::vector<Surface> surfaces;
        mQuery({FromBullet(min), FromBullet(max)}, surfaces);
        for (const Surface& surface : surfaces) {
            if (surface.IsRound()) {
                Tessellate(surface, emit);
            } else {
                emit(surface.Corner(0), surface.Corner(1), surface.Corner(2));
            }
        }
    }

    // The box finds candidates and the measured gap decides: a corner of the box is 0.05 *
    // sqrt(3), about 0.087, from the point, so a surface there is within the box and yet too far.
    bool HasSurfaceAt(Vector3 point) const {
        std::vector<Surface> surfaces;
        mQuery(Bounds{point, point}.Grown(kContactReach), surfaces);
        return std::ranges::any_of(surfaces, [&](const Surface& surface) {
            return surface.GapTo({point, point}).distance < kContactReach;
        });
    }

    void getAabb(const btTransform&, btVector3& min, btVector3& max) const override {
        max = ToBullet(Vector3::One() * kWorldExtent);
        min = -max;
    }
    void setLocalScaling(const btVector3&) override {}
    const btVector3& getLocalScaling() const override { return mScaling; }
    void calculateLocalInertia(btScalar, btVector3& inertia) const override { inertia.setZero(); }
    const char* getName() const override { return "Scenery"; }

private:
    Dynamics::SceneryQuery mQuery;
    btVector3 mScaling{1, 1, 1};
};

struct BodyShape {
    std::unique_ptr<btConvexShape> shape;
    /// In the node's space.
    Vector3 center;
    /// Of the largest sphere that fits inside.
    float innerRadius;
    bool collides;
};

// A box wins over a capsule when a node has both. A disabled or trigger collider still gives the
// body its size and inertia, but collides with nothing.
BodyShape ShapeOf(const Node& node) {
    if (const auto* box = node.GetComponent<BoxCollider>()) {
        // Scale may be negative while half extents may not. Size (2, 1, 1) at scale (-1, 2, 1)
        // gives (1, 1, 0.5), and an inner radius of 0.5.
        const Vector3 half = Abs(Scale(box->Size(), node.WorldScale())) * 0.5f;
        return {std::make_unique<btBoxShape>(ToBullet(half)), box->Center(), std::min({half.x, half.y, half.z}),
                box->IsEnabled() && !box->IsTrigger()};
    }
    if (const auto* capsule = node.GetComponent<CapsuleCollider>()) {
        const Segment axis = capsule->WorldAxis();
        return {std::make_unique<btCapsuleShape>(capsule->WorldRadius(), Distance(axis.from, axis.to)),
                capsule->Center(), capsule->WorldRadius(), capsule->IsEnabled() && !capsule->IsTrigger()};
    }
    return {std::make_unique<btSphereShape>(kPointRadius), {}, kPointRadius, false};
}

} // namespace

struct Dynamics::World {
    explicit World(SceneryQuery query) : sceneryShape(std::move(query)) {
        // A pair's friction and bounciness are the products of both sides', so with these the body alone decides.
        scenery.setFriction(1.0f);
        scenery.setRestitution(1.0f);
        world.setGravity({0, 0, 0});
        world.setForceUpdateAllAabbs(false);
        world.addRigidBody(&scenery);
    }
    // `scenery` is declared last and so destroyed before `world`, which must no longer point to it
    // by then.
    ~World() { world.removeRigidBody(&scenery); }

    /// The solver keeps a contact until the two sides move apart, and so would hold a body up on ground that has gone.
    void DropVanishedContacts() {
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            btPersistentManifold& contacts = *dispatcher.getManifoldByIndexInternal(i);
            const bool isFirst = contacts.getBody0() == &scenery;
            if (!isFirst && contacts.getBody1() != &scenery) {
                continue;
            }
            // Backwards, because removal puts the last point in the place of the removed one, and
            // that one has been checked already.
            for (int k = contacts.getNumContacts() - 1; k >= 0; --k) {
                const btManifoldPoint& point = contacts.getContactPoint(k);
                // The point on the scenery's side, whose local space is the world's because that
                // body stays at the origin, unturned.
                if (!sceneryShape.HasSurfaceAt(FromBullet(isFirst ? point.m_localPointA : point.m_localPointB))) {
                    contacts.removeContactPoint(k);
                }
            }
        }
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    SceneryShape sceneryShape;
    btRigidBody scenery{0.0f, nullptr, &sceneryShape};
};

/// The solver's twin of a `RigidBody`. The component and its node hold the truth between steps.
class Dynamics::Body {
public:
    Body(RigidBody& owner, btDynamicsWorld& world) : mOwner(owner), mWorld(world) {}
    ~Body() { Leave(); }

    const RigidBody& Owner() const { return mOwner; }

    void BeforeStep(float seconds) {
        const Node& node = mOwner.GetNode();
        // Without a twin `AfterStep` leaves the component alone. Values that are not finite stay
        // out, since they would spread through contacts to other bodies.
        if (mOwner.isKinematic || !IsFinite(node.Position()) || !IsFinite(mOwner.velocity)) {
            Leave();
            return;
        }
        if (!mTwin) {
            Enter();
        }
        const Quaternion rotation = node.Rotation();
        const Vector3 gravity = mOwner.useGravity ? Physics::kGravity : Vector3::Zero();
        // The solver turns a body about its centre of mass, taken to be the middle of the collider
        // and not the node's origin.
        mTwin->setCenterOfMassTransform(btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w),
                                                    ToBullet(node.TransformPoint(mShape.center))));
        // With a drag of 2 and 0.02 seconds the factor is 0.96; a drag of 60 would give -0.2 and
        // reverse the motion, so it stops at 0.
        mTwin->setLinearVelocity(ToBullet(mOwner.velocity * Clamp01(1.0f - mOwner.drag * seconds)));
        mTwin->setAngularVelocity(ToBullet(mOwner.freezeRotation ? Vector3::Zero() : mOwner.angularVelocity));
        mTwin->setAngularFactor(mOwner.freezeRotation ? 0.0f : 1.0f);
        // Has to follow `Enter`, as adding a body to the world gives it the world's gravity, which
        // is zero.
        mTwin->setGravity(ToBullet(gravity));
    }

    void AfterStep() {
        if (!mTwin) {
            return;
        }
        Node& node = mOwner.GetNode();
        const btQuaternion turn = mTwin->getOrientation();
        const Quaternion rotation(turn.x(), turn.y(), turn.z(), turn.w());
        // Undoes the shift made in `BeforeStep`, with the new rotation: a center of (0, 1, 0) at
        // scale 2 puts an upright node 2 below the twin's middle.
        const Vector3 offset = rotation * Scale(mShape.center, node.WorldScale());
        node.SetPose(FromBullet(mTwin->getCenterOfMassPosition()) - offset, rotation);
        mOwner.velocity = FromBullet(mTwin->getLinearVelocity());
        mOwner.angularVelocity = FromBullet(mTwin->getAngularVelocity());
    }

private:
    // Collider, mass, friction and bounciness are read here and then kept until the twin is next
    // made.
    void Enter() {
        mShape = ShapeOf(mOwner.GetNode());
        btVector3 inertia;
        mShape.shape->calculateLocalInertia(mOwner.mass, inertia);
        mTwin = std::make_unique<btRigidBody>(mOwner.mass, nullptr, mShape.shape.get(), inertia);
        mTwin->setFriction(mOwner.friction);
        mTwin->setRestitution(mOwner.bounciness);
        // The ground may be dug away under a resting body without a word, so none ever sleeps.
        mTwin->setActivationState(DISABLE_DEACTIVATION);
        // For an inner radius of 0.5, motion above 0.25 in a step is swept with a sphere of radius
        // 0.4.
        mTwin->setCcdMotionThreshold(mShape.innerRadius * kSweptMotionShare);
        mTwin->setCcdSweptSphereRadius(mShape.innerRadius * kSweptSphereShare);
        mWorld.addRigidBody(mTwin.get(), btBroadphaseProxy::DefaultFilter,
                            mShape.collides ? btBroadphaseProxy::AllFilter : 0);
    }

    void Leave() {
        if (mTwin) {
            mWorld.removeRigidBody(mTwin.get());
            mTwin.reset();
        }
    }

    RigidBody& mOwner;
    btDynamicsWorld& mWorld;
    // Declared before the twin so that it outlives it: the twin points to the shape without owning
    // it.
    BodyShape mShape{};
    std::unique_ptr<btRigidBody> mTwin;
};

Dynamics::Dynamics(SceneryQuery scenery) : mWorld(std::make_unique<World>(std::move(scenery))) {}

// Defined here, where `World` and `Body` are complete. The bodies go first, being declared after
// the world, and can still leave it.
Dynamics::~Dynamics() = default;

// Keeps a reference, so the component has to be removed before it is destroyed. The twin is made
// in a later `Step`.
void Dynamics::Add(RigidBody& body) {
    mBodies.push_back(std::make_unique<Body>(body, mWorld->world));
}

void Dynamics::Remove(RigidBody& body) {
    std::erase_if(mBodies, [&](const auto& entry) { return &entry->Owner() == &body; });
}

void Dynamics::Step(float seconds) {
    if (mBodies.empty()) {
        return;
    }
    for (const auto& body : mBodies) {
        body->BeforeStep(seconds);
    }
    mWorld->DropVanishedContacts();
    // With 0 substeps Bullet advances by the whole of `seconds` at once, where it would otherwise
    // cut time into fixed slices and carry the rest over.
    mWorld->world.stepSimulation(seconds, 0);
    for (const auto& body : mBodies) {
        body->AfterStep();
    }
}

} // namespace Engine
