/*
 * Saves and loads a navigation graph on request and tells the outcome on screen and in the log.
 * `Write` and `Read` both go through `Attempt`, which turns an exception into a message, and each
 * outcome ends in `Report`, whose two strings `OnGui` draws. Without a graph nothing is reported,
 * so the band stays hidden.
 */
#include "tools/testcomponents/NavGraphFileTest.h"

#include "engine/core/Log.h"
#include "legacy/ai/NavigationMeshExt.h"
#include "tools/StatusBand.h"

#include <fmt/format.h>

#include <exception>

namespace Brickvale {

using namespace Engine;

void NavGraphFileTest::OnStart() {
    if (graph) {
        Report(fmt::format("{}: {}", keys, graph->SavedPath()));
    }
}

void NavGraphFileTest::Write() {
    if (graph) {
        const std::string path = graph->SavedPath();
        Attempt([this] { graph->Save(); }, "Written to " + path, "The graph cannot be written to " + path);
    }
}

void NavGraphFileTest::Read() {
    if (graph) {
        const std::string path = graph->SavedPath();
        Attempt([this] { graph->LoadSaved(); }, "Read from " + path,
                path + " cannot be read, and the graph stays as it was");
    }
}

// `step` runs before `done` is reported, so success is told only once it has returned. Exceptions
// not derived from `std::exception` pass through to the caller.
void NavGraphFileTest::Attempt(const std::function<void()>& step, std::string done, const std::string& failed) {
    try {
        step();
        Report(std::move(done));
    } catch (const std::exception& error) {
        Report(fmt::format("{}: {}", failed, error.what()));
    }
}

// Needs `graph` to be set, which the callers check. The counts are taken afresh here, so after a
// successful read they describe the loaded graph.
void NavGraphFileTest::Report(std::string what) {
    mCounts = fmt::format("Navigation graph: {} vertices, {} triangles, {} inner and {} border sides, {} search nodes, "
                          "{} search edges",
                          graph->VertexCount(), graph->NodeCount(), graph->EdgeCount(), graph->EdgeBorderCount(),
                          graph->SearchSpaceNodeCount(), graph->SearchSpaceEdgeCount());
    mStatus = std::move(what);
    Log::Info("{}. {}", mCounts, mStatus);
}

void NavGraphFileTest::OnGui() {
    if (!mStatus.empty()) {
        const std::string lines[] = {mCounts, mStatus};
        DrawStatusBand(lines);
    }
}

} // namespace Brickvale
