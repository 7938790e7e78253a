/*
 * Draws a button and a status line, and exports the terrain's chunks on a click or on F9. Both go
 * through TryExport, which turns an exception from Export into the status text.
 */
#include "tools/ChunkExportWindow.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "tools/TerrainMeshExport.h"
#include "world/terrain/ChunkTerrain.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <chrono>
#include <ctime>

using namespace Engine;

namespace Brickvale {
namespace {

constexpr Rect kWindowArea{10, 60, 640, 80};
constexpr Key kExportKey = Key::F9;

} // namespace

// `terrain` must be set, which OnGui checks before it gets here. The time in the file name is UTC.
std::filesystem::path ChunkExportWindow::Export() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    const std::filesystem::path file = folder / fmt::format("chunks_{:%Y%m%d_%H%M%S}.dae", fmt::gmtime(now));
    const size_t chunks = ExportChunkMeshes(*terrain, file);
    mStatus = fmt::format("{} chunks written to {}", chunks, file.string());
    return file;
}

void ChunkExportWindow::OnGui() {
    // The key serves while the game holds the pointer.
    const bool keyed = Engine::GetDevice<Input>().WasPressed(kExportKey);
    Gui::Area(kWindowArea, [this, keyed] {
        Gui::Column([this, keyed] {
            // The button stands first in the condition because `||` would skip the call, and with
            // it the drawing, whenever the key was pressed.
            if ((Gui::Button("Export chunk meshes (F9)", Gui::Place::Sized(240, 24)) || keyed) && terrain) {
                TryExport();
            }
            Gui::Label(mStatus, Gui::Place::Sized(kWindowArea.width, 0));
        });
    });
}

void ChunkExportWindow::TryExport() {
    try {
        Export();
    } catch (const std::exception& error) {
        mStatus = fmt::format("The export failed: {}", error.what());
        Log::Error("{}", mStatus);
    }
}

} // namespace Brickvale
