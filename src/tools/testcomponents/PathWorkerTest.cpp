/*
 * Passes path searches to a worker thread and picks up their results by polling. A queued search
 * is held both in the worker's list and in `mQueued`; once it is gone from the first, `OnUpdate`
 * takes it as finished, keeps it in `finished` and draws its path each frame.
 */
#include "tools/testcomponents/PathWorkerTest.h"

#include "engine/core/Node.h"
#include "foundation/ColorExt.h"
#include "foundation/graphics/DebugGizmos.h"
#include "legacy/BlockTerrain.h"
#include "legacy/ai/AStarSearch.h"

#include <algorithm>

using namespace Engine;
using namespace ZorozOrodur::AI;

namespace Brickvale {

namespace {

/// Above the walking path of the same ends, so that both can be seen.
constexpr Vector3 kFlyingLift(0, 1, 0);

} // namespace

// Also returns false when the terrain or either end is unset.
bool PathWorkerTest::QueueSearch() {
    if (!terrain || !start || !target || terrain->Loading()) {
        return false;
    }
    auto search =
        std::make_shared<AStarSearch>(*terrain, start->Position() + kFlyingLift, target->Position() + kFlyingLift, 1,
                                      SearchConnection::Instance(), std::make_shared<PositionFoundTest>(), true);
    {
        // The worker's thread shares this list, so the lock covers the push and is let go before
        // `Start`.
        const std::scoped_lock lock(mWorker.lockObj);
        mWorker.searches.push_back(search);
    }
    mQueued.push_back(std::move(search));
    mWorker.Start();
    return true;
}

void PathWorkerTest::OnUpdate() {
    if (!mQueued.empty()) {
        // One snapshot serves both the loop and the erase below. With two, a search that ended in
        // between would be dropped from `mQueued` without ever reaching `finished`.
        const std::vector<std::shared_ptr<AStarSearch>> running = mWorker.Searches();
        for (const std::shared_ptr<AStarSearch>& search : mQueued) {
            if (std::ranges::find(running, search) == running.end()) {
                // If several ended since the last frame, the one queued last stays.
                finished = search;
            }
        }
        std::erase_if(mQueued, [&](const auto& search) { return std::ranges::find(running, search) == running.end(); });
    }
    if (finished && finished->PathResult()) {
        KVCommon::DebugGizmos gizmos;
        const std::vector<PathNodePtr>& path = *finished->PathResult();
        // Starts at the second node, so a path of none or one draws nothing.
        for (size_t i = 1; i < path.size(); ++i) {
            gizmos.Line(path[i - 1]->mPosition, path[i]->mPosition, KVCommon::ColorExt::kDarkOrange);
        }
    }
}

// Tells the worker to stop running when the component goes.
void PathWorkerTest::OnDestroy() {
    mWorker.SetRunning(false);
}

} // namespace Brickvale
