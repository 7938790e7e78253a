#include "legacy/BlockTerrainOverlay.h"

#include "engine/core/Time.h"
#include "engine/gui/Gui.h"
#include "foundation/ColorExt.h"
#include "legacy/BlockTerrain.h"

namespace Brickvale {

using namespace Engine;

namespace {
constexpr float kLineHeight = 20;
constexpr float kLineWidth = 1100;
constexpr float kMargin = 10;
/// The first two lines are about loading, the last two about what is drawn.
constexpr size_t kLoadingLines = 2;
} // namespace

void BlockTerrainOverlay::OnGui() {
    if (!terrain) {
        return;
    }
    const auto realTime = static_cast<float>(Time::RealNow());
    const std::vector<std::string> lines = terrain->StatusLines(realTime);
    for (size_t i = 0; i < lines.size(); ++i) {
        const Color color = i < kLoadingLines ? KVCommon::ColorExt::kPaleVioletRed : KVCommon::ColorExt::kDarkOrange;
        Gui::Label(lines[i],
                   Gui::Place(kMargin, kMargin + kLineHeight * static_cast<float>(i), kLineWidth, kLineHeight), color);
    }
    if (realTime > terrain->nextReportTime) {
        terrain->nextReportTime = realTime + terrain->reportInterval;
    }
}

void BlockTerrainOverlay::OnLateUpdate() {
    if (terrain) {
        terrain->DrawChunkBoxes();
    }
}

} // namespace Brickvale
