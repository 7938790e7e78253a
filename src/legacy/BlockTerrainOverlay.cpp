/*
 * Draws the terrain's debugging output each frame and handles the keys that switch it. OnGui
 * prints the status lines and then places the helper texts by projecting their world positions to
 * the screen, OnLateUpdate has the terrain draw its boxes, and OnUpdate reads the keys. The
 * switches live in the terrain and its chunks, so the text and the boxes follow the same
 * showGizmos. Focus gives both the labels and the light switch the point they work on.
 */
#include "legacy/BlockTerrainOverlay.h"

#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/render/Window.h"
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
constexpr float kLabelWidth = 160;
constexpr Color kLabelColor{1, 1, 0.6f, 1};
} // namespace

void BlockTerrainOverlay::OnGui() {
    if (!terrain) {
        return;
    }
    const auto realTime = static_cast<float>(Time::RealNow());
    const std::vector<std::string> lines = terrain->StatusLines(realTime);
    // The lines are stacked from the top margin, at y = 10, 30, 50 and 70.
    for (size_t i = 0; i < lines.size(); ++i) {
        const Color color = i < kLoadingLines ? KVCommon::ColorExt::kPaleVioletRed : KVCommon::ColorExt::kDarkOrange;
        Gui::Label(lines[i],
                   Gui::Place(kMargin, kMargin + kLineHeight * static_cast<float>(i), kLineWidth, kLineHeight), color);
    }
    if (realTime > terrain->nextReportTime) {
        terrain->nextReportTime = realTime + terrain->reportInterval;
    }
    DrawHelperLabels();
}

// Needs `terrain` to be set, which OnGui and OnUpdate check before they get here. The result is
// empty only without a main camera.
std::optional<Vector3> BlockTerrainOverlay::Focus() const {
    const Camera* camera = Camera::Main();
    if (!camera) {
        return std::nullopt;
    }
    const Node& eye = camera->GetNode();
    RaycastHit hit;
    RaycastHit sub;
    if (terrain->Raycast(Ray(eye.Position(), eye.Forward()), hit, sub, focusReach, false)) {
        return hit.point;
    }
    return eye.Position() + eye.Forward() * focusReach;
}

void BlockTerrainOverlay::DrawHelperLabels() {
    const Camera* camera = Camera::Main();
    const std::optional<Vector3> focus = Focus();
    if (!camera || !focus || !terrain->showGizmos) {
        return;
    }
    const auto height = static_cast<float>(Screen::Height());
    for (const auto& [position, text] : terrain->HelperLabels(*focus, lightLabelRadius, chunkLabelRadius)) {
        const Vector3 screen = camera->WorldToScreenPoint(position);
        // Behind the camera, or off the screen.
        if (screen.z <= 0 || screen.x < 0 || screen.y < 0 || screen.x > static_cast<float>(Screen::Width()) ||
            screen.y > height) {
            continue;
        }
        // Screen points count y from the bottom and the GUI from the top: at a height of 1080, a
        // point at y = 1000 is labelled at 80.
        Gui::Label(text, Gui::Place(screen.x, height - screen.y, kLabelWidth, kLineHeight), kLabelColor);
    }
}

void BlockTerrainOverlay::OnUpdate() {
    const Input* input = FindDevice<Input>();
    if (!terrain || !input) {
        return;
    }
    if (input->WasPressed(Key::G)) {
        terrain->showGizmos = !terrain->showGizmos;
    }
    if (input->WasPressed(Key::L)) {
        CycleLightLabels();
    }
}

// The light flags belong to the chunk under the focus, so a press leaves those of other chunks as
// they are.
void BlockTerrainOverlay::CycleLightLabels() {
    const std::optional<Vector3> focus = Focus();
    Chunk* chunk = focus ? terrain->GetChunkByPos(*focus) : nullptr;
    if (!chunk) {
        return;
    }
    // Without the helpers no labels are collected, and the key would seem to do nothing.
    terrain->showGizmos = true;
    if (chunk->debugSunlight) {
        chunk->debugSunlight = false;
    } else if (chunk->debugBlockLight) {
        chunk->debugBlockLight = false;
        chunk->debugSunlight = true;
    } else {
        chunk->debugBlockLight = true;
    }
}

void BlockTerrainOverlay::OnLateUpdate() {
    if (terrain) {
        terrain->DrawChunkBoxes();
    }
}

} // namespace Brickvale
