/*
 * Finds a path between two nodes whenever either moves, then shortens it and lays a curve through
 * it. `RunSearch` does the search within the frame and hands a found path to `FollowPath`, which
 * replaces both the shortened points and the curve. Drawing follows every update and shows the
 * last result, also while the terrain is loading.
 */
#include "tools/testcomponents/SearchTest.h"

#include "engine/core/Node.h"
#include "engine/physics/RaycastHit.h"
#include "foundation/ColorExt.h"
#include "foundation/graphics/DebugGizmos.h"
#include "legacy/BlockTerrain.h"
#include "legacy/ai/AStarSearch.h"

using namespace Engine;
using namespace ZorozOrodur::AI;

namespace Brickvale {

namespace {

// Squared, to spare a root: an end has moved once it is more than 0.00001 units from where it was
// last searched.
constexpr float kMovedSquared = 1e-10f;
constexpr float kEndRadius = 0.3f;
constexpr int kCurveSubdivisions = 6;

bool Moved(Vector3 now, Vector3 before) {
    return LengthSquared(now - before) > kMovedSquared;
}

} // namespace

void SearchTest::OnUpdate() {
    if (terrain && terrain->Initialized() && !terrain->Loading() && start && target) {
        const bool moved = Moved(start->Position(), lastStartPos) || Moved(target->Position(), lastTargetPos);
        if (moved) {
            RunSearch();
        }
    }
    KVCommon::DebugGizmos gizmos;
    DrawGizmos(gizmos);
}

void SearchTest::RunSearch() {
    // Noted before the search, so that a search without a path is not repeated each frame but
    // waits for an end to move.
    lastStartPos = start->Position();
    lastTargetPos = target->Position();
    assearch = std::make_shared<AStarSearch>(*terrain, lastStartPos, lastTargetPos, 1, SearchConnection::Instance(),
                                             std::make_shared<PositionFoundTest>(), airMode);
    assearch->Run(kSearchSteps);
    ++searchCount;
    if (assearch->PathResult() && !assearch->PathResult()->empty()) {
        FollowPath(*assearch->PathResult());
    } else {
        // Drops the former path, which would otherwise still be drawn for ends it no longer joins.
        optimizedPath.clear();
        camCurve = {};
    }
}

// Needs a path that is not empty, as the first point is overwritten: the curve is to begin at the
// start node's own position, not at the first path node's.
void SearchTest::FollowPath(const std::vector<PathNodePtr>& path) {
    optimizedPath = OptimizePath(path);
    optimizedPath.front() = lastStartPos;
    camCurve = {};
    const float count = static_cast<float>(optimizedPath.size());
    for (size_t i = 0; i < optimizedPath.size(); ++i) {
        // Spaces the points evenly in time by their order, not by distance, and ends at 1: four
        // points get 0.25, 0.5, 0.75 and 1.
        camCurve.AddPoint(Vector4(optimizedPath[i], 0), static_cast<float>(i + 1) / count);
    }
    camCurve.SetTangents();
}

// Shortens the path by jumping from each kept node to the furthest later one that a ray reaches
// freely. If node 0 of six sees 2 and 4 but not 3 or 5, the result is nodes 0, 4 and 5. The first
// and last nodes are always kept.
std::vector<Vector3> SearchTest::OptimizePath(const std::vector<PathNodePtr>& path) const {
    std::vector<Vector3> points;
    if (path.empty()) {
        return points;
    }
    points.push_back(path.front()->mPosition);
    size_t anchor = 0;
    while (anchor + 1 < path.size()) {
        // The next node is accepted without a ray, so the anchor moves on even when everything
        // further is blocked and the loop ends.
        size_t candidate = anchor + 1;
        // Tries each later node, so the rays grow with the square of the length: ten nodes with no
        // shortcut take 36.
        for (size_t j = anchor + 2; j < path.size(); ++j) {
            const Vector3 from = path[anchor]->mPosition;
            const Vector3 towards = path[j]->mPosition - from;
            RaycastHit hit;
            RaycastHit hitSub;
            // The last clear node wins, even past a blocked one.
            if (!terrain->Raycast(Ray(from, towards), hit, hitSub, Length(towards), true)) {
                candidate = j;
            }
        }
        points.push_back(path[candidate]->mPosition);
        anchor = candidate;
    }
    return points;
}

void SearchTest::DrawGizmos(KVCommon::Gizmos& gizmos) const {
    if (start && target) {
        gizmos.WireSphere(start->Position(), kEndRadius, Color::White());
        gizmos.WireSphere(target->Position(), kEndRadius, Color::White());
        gizmos.Line(start->Position(), target->Position(), KVCommon::ColorExt::kGray);
    }
    if (assearch && assearch->PathResult()) {
        AStarSearch::DrawPath(&*assearch->PathResult(), gizmos);
    }
    // The curve is drawn in white and the straight pieces it was made from in yellow; after a
    // failed search both are gone.
    if (!optimizedPath.empty()) {
        camCurve.DrawCurve(gizmos, kCurveSubdivisions, Color::White());
        for (size_t i = 1; i < optimizedPath.size(); ++i) {
            gizmos.Line(optimizedPath[i - 1], optimizedPath[i], Color::Yellow());
        }
    }
}

} // namespace Brickvale
