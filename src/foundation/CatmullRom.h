#pragma once

#include "engine/core/Node.h"

#include <span>
#include <vector>

namespace KVCommon {

class Gizmos;

/// A route through a list of nodes, along which positions are found by the distance travelled.
/// Distances are measured along the straight lines between the nodes, where these stood at the last `PreInit`.
class CatmullRom final : public Engine::Component {
public:
    struct PositionAndDirection {
        Engine::Vector3 position;
        Engine::Vector3 direction;
    };

    std::vector<Engine::Ref<Engine::Node>> controlPoints;
    /// False joins the points by straight lines.
    bool smoothRoute = true;
    bool closedSpline = true;
    int editorVisualisationSubsteps = 100;

    /// Takes the positions of the control points that exist. Runs at creation.
    void PreInit();

    float Length() const;
    /// From the first control point to each one, and on round to the first again.
    std::span<const float> Distances() const { return mDistances; }

    /// A closed route repeats; an open one stops at its ends.
    Engine::Vector3 GetPositionByDistance(float distance) const;
    /// `t` is a share of the length.
    Engine::Vector3 GetPosition(float t) const { return GetPositionByDistance(Length() * t); }
    PositionAndDirection GetPosAndDir(float t) const;

    /// The point `t` of the way from `p1` to `p2`.
    static Engine::Vector3 CatmullRomEquation(Engine::Vector3 p0, Engine::Vector3 p1, Engine::Vector3 p2,
                                              Engine::Vector3 p3, float t);

    /// Takes the control points anew and draws the route.
    void DrawGizmos(Gizmos& gizmos, bool selected);

protected:
    void OnCreate() override { PreInit(); }

private:
    /// Wraps on a closed route, clamps on an open one.
    Engine::Vector3 PointAt(int index) const;

    std::vector<Engine::Vector3> mPoints;
    std::vector<float> mDistances{0};
};

} // namespace KVCommon
