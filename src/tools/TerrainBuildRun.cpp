/*
 * Runs the chosen terrain build within the start call and from then on just turns the node. The
 * order in the start matters: the tint has to be on the terrain before anything is built, and the
 * node is placed last, at a height read from the new land.
 */
#include "tools/TerrainBuildRun.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "world/materials/Materials.h"
#include "world/terrain/ChunkTerrain.h"

#include <algorithm>
#include <chrono>

namespace Brickvale {

using namespace Engine;

namespace {

/// Far more steps than any area needs.
constexpr int kMaxLoopCount = 1'000'000;

} // namespace

std::optional<TerrainBuildRun::Mode> TerrainBuildRun::ParseMode(std::string_view name) {
    if (name == "workers") {
        return Mode::Workers;
    }
    if (name == "staged") {
        return Mode::Staged;
    }
    if (name == "sequential") {
        return Mode::Sequential;
    }
    return std::nullopt;
}

void TerrainBuildRun::OnStart() {
    if (overrideTint.a > 0) {
        Materials& materials = *terrain->materials;
        if (!materials.Compiled()) {
            materials.Compile();
        }
        // Entries of the list may be empty, so the first one that is set serves. If there is none,
        // no override is assigned.
        const auto first =
            std::ranges::find_if(materials.blockMaterials, [](const auto& material) { return !!material; });
        if (first != materials.blockMaterials.end()) {
            // The tint goes on a copy, so the block material itself keeps its colour.
            terrain->overrideMaterial = (*first)->Copy();
            terrain->overrideMaterial->SetMainColor(overrideTint);
        }
    }
    switch (mode) {
    case Mode::Workers:
        Log::Info("Building with {} worker threads", terrain->threadCount);
        terrain->CheckThreads();
        terrain->Build(kMaxLoopCount);
        break;
    case Mode::Staged:
        Log::Info("Building with the staged pipeline");
        terrain->Build(kMaxLoopCount);
        break;
    case Mode::Sequential: {
        const auto start = std::chrono::steady_clock::now();
        terrain->Update2();
        const auto milliseconds =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        Log::Info("Sequential update : {} chunks, {} shown, in {} ms", terrain->chunkHashMap.Count(),
                  terrain->visibleChunks.size(), milliseconds);
        break;
    }
    }
    const Vector3 place = terrain->target->LocalPosition();
    // Read after the build, since the height comes from the land. Ground at 40 with an eye height
    // of 9 puts the node at 49.
    const auto ground = static_cast<float>(terrain->GetXZHeight(place));
    GetNode().SetPosition({place.x, ground + eyeHeight, place.z});
}

void TerrainBuildRun::OnUpdate() {
    // Turning about its own position leaves the node where it stands. At 6 degrees a second a full
    // turn takes 60 seconds.
    GetNode().RotateAround(GetNode().Position(), Vector3::Up(), turnSpeed * Time::Delta());
}

} // namespace Brickvale
