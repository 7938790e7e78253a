#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

#include <array>
#include <variant>

namespace KVCommon {
class Gizmos;
}

namespace Geometry {

class AABB;
class Plane;
class Ray;
class Triangle;

class Shape {
public:
    virtual ~Shape() = default;

    /// The `Intersection::Intersects` overload for the two shapes' kinds; false where there is none.
    bool Intersects(const Shape& other) const;

    /// Red when `intersected`, else white.
    virtual void DrawGizmos(KVCommon::Gizmos& gizmos, bool intersected) const = 0;

protected:
    using Concrete = std::variant<const AABB*, const Plane*, const Ray*, const Triangle*>;

    virtual Concrete AsConcrete() const = 0;
};

class AABB final : public Shape {
public:
    AABB() = default;
    /// Any two opposite corners.
    AABB(Engine::Vector3 corner, Engine::Vector3 opposite);

    /// Stores the corners as given, without ordering them.
    void Set(Engine::Vector3 min, Engine::Vector3 max);

    Engine::Vector3 Min() const { return mMin; }
    Engine::Vector3 Max() const { return mMax; }
    Engine::Vector3 Center() const { return (mMin + mMax) / 2; }
    std::array<Engine::Vector3, 8> Corners() const;

    void DrawGizmos(KVCommon::Gizmos& gizmos, bool intersected) const override;

private:
    Concrete AsConcrete() const override { return this; }

    Engine::Vector3 mMin;
    Engine::Vector3 mMax;
};

/// The points p with dot(normal, p) = distance.
class Plane final : public Shape {
public:
    Plane(Engine::Vector3 normal, float distance) : mNormal(normal), mDistance(distance) {}

    Engine::Vector3 Normal() const { return mNormal; }
    float Distance() const { return mDistance; }

    void DrawGizmos(KVCommon::Gizmos& /*gizmos*/, bool /*intersected*/) const override {}

private:
    Concrete AsConcrete() const override { return this; }

    Engine::Vector3 mNormal;
    float mDistance;
};

class Ray final : public Shape {
public:
    /// The direction need not be a unit vector.
    Ray(Engine::Vector3 point, Engine::Vector3 dir)
        : mPoint(point), mDir(dir), mInvDir{1 / dir.x, 1 / dir.y, 1 / dir.z} {}

    Engine::Vector3 Point() const { return mPoint; }
    Engine::Vector3 Dir() const { return mDir; }
    /// Infinite where the direction is zero.
    Engine::Vector3 InvDir() const { return mInvDir; }

    void DrawGizmos(KVCommon::Gizmos& gizmos, bool intersected) const override;

private:
    Concrete AsConcrete() const override { return this; }

    Engine::Vector3 mPoint;
    Engine::Vector3 mDir;
    Engine::Vector3 mInvDir;
};

class Triangle final : public Shape {
public:
    Triangle() = default;
    Triangle(Engine::Vector3 a, Engine::Vector3 b, Engine::Vector3 c) { Set(a, b, c); }

    void Set(Engine::Vector3 a, Engine::Vector3 b, Engine::Vector3 c);

    Engine::Vector3 A() const { return mA; }
    Engine::Vector3 B() const { return mB; }
    Engine::Vector3 C() const { return mC; }
    Engine::Vector3 AB() const { return mB - mA; }
    Engine::Vector3 BC() const { return mC - mB; }
    Engine::Vector3 CA() const { return mA - mC; }
    /// Zero for a triangle without an area.
    Engine::Vector3 Normal() const { return mNormal; }

    void DrawGizmos(KVCommon::Gizmos& gizmos, bool intersected) const override;

private:
    Concrete AsConcrete() const override { return this; }

    Engine::Vector3 mA;
    Engine::Vector3 mB;
    Engine::Vector3 mC;
    Engine::Vector3 mNormal;
};

} // namespace Geometry

namespace KVCommon {

/// A collision triangle with the colour in which it is outlined.
struct Triangle {
    Triangle(Engine::Vector3 a, Engine::Vector3 b, Engine::Vector3 c);

    Engine::Vector3 mA;
    Engine::Vector3 mB;
    Engine::Vector3 mC;
    Engine::Vector3 mNormal; ///< Zero for a triangle without an area.
    Engine::Color mColor;
};

} // namespace KVCommon
