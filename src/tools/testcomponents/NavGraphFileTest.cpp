#include "tools/testcomponents/NavGraphFileTest.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/render/Window.h"
#include "legacy/ai/NavigationMeshExt.h"

#include <fmt/format.h>

#include <exception>

namespace Brickvale {

using namespace Engine;

namespace {
constexpr float kMargin = 8;
constexpr float kLineHeight = 20;
constexpr Color kLineColor{0.8f, 0.95f, 1, 1};
constexpr Color kPanelColor{0, 0, 0, 0.5f};
} // namespace

void NavGraphFileTest::OnStart() {
    if (graph) {
        Report(fmt::format("F5 writes the navigation graph to {}, F9 reads it back", graph->SavedPath()));
    }
}

void NavGraphFileTest::Write() {
    if (!graph) {
        return;
    }
    try {
        graph->Save();
        Report(fmt::format("Written to {}", graph->SavedPath()));
    } catch (const std::exception& error) {
        Report(fmt::format("The graph cannot be written to {}: {}", graph->SavedPath(), error.what()));
    }
}

void NavGraphFileTest::Read() {
    if (!graph) {
        return;
    }
    try {
        graph->LoadSaved();
        Report(fmt::format("Read from {}", graph->SavedPath()));
    } catch (const std::exception& error) {
        Report(fmt::format("{} cannot be read, and the graph stays as it was: {}", graph->SavedPath(), error.what()));
    }
}

void NavGraphFileTest::Report(std::string what) {
    mCounts = fmt::format("Navigation graph: {} vertices, {} triangles, {} inner and {} border sides, {} search nodes, "
                          "{} search edges",
                          graph->VertexCount(), graph->NodeCount(), graph->EdgeCount(), graph->EdgeBorderCount(),
                          graph->SearchSpaceNodeCount(), graph->SearchSpaceEdgeCount());
    mStatus = std::move(what);
    Log::Info("{}. {}", mCounts, mStatus);
}

void NavGraphFileTest::OnUpdate() {
    const Input* input = FindDevice<Input>();
    if (!input) {
        return;
    }
    if (input->WasPressed(Key::F5)) {
        Write();
    } else if (input->WasPressed(Key::F9)) {
        Read();
    }
}

void NavGraphFileTest::OnGui() {
    if (mStatus.empty()) {
        return;
    }
    const auto width = static_cast<float>(Screen::Width());
    const float top = static_cast<float>(Screen::Height()) - 2 * (kMargin + kLineHeight);
    Gui::Fill(Rect{0, top, width, 2 * (kMargin + kLineHeight)}, kPanelColor);
    Gui::Label(mCounts, Gui::Place(kMargin, top + kMargin, width - 2 * kMargin, kLineHeight), kLineColor);
    Gui::Label(mStatus, Gui::Place(kMargin, top + kMargin + kLineHeight, width - 2 * kMargin, kLineHeight), kLineColor);
}

} // namespace Brickvale
