/*
 * Ties a terrain's chunk records to one file and keeps a status line about it. Open hands the
 * terrain a stream and sets mOpen only after the terrain has accepted it; Write and Reopen check
 * that flag, so neither the keys nor the quit touch a file that was refused. The message of the
 * last action stays in mStatus for OnGui.
 */
#include "legacy/BlockTerrainRecords.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/formats/FileStream.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/render/Window.h"
#include "legacy/BlockTerrain.h"

#include <fmt/format.h>

namespace Brickvale {

using namespace Engine;

namespace {
constexpr float kMargin = 10;
constexpr float kLineHeight = 20;
constexpr float kLineWidth = 1100;
constexpr Color kLineColor{0.7f, 0.9f, 1, 1};
} // namespace

void BlockTerrainRecords::Open(const std::filesystem::path& file) {
    // An absolute path keeps the messages right even if the working directory changes later. The
    // terrain must be set before this call, as it is used unchecked below.
    mFile = std::filesystem::absolute(file);
    try {
        terrain->InitFromDataStream(std::make_shared<FileStream>(mFile, FileMode::OpenOrCreate));
        mOpen = true;
        mStatus =
            fmt::format("Records in {}: F5 writes the edited chunks, F9 streams them in again from it", mFile.string());
    } catch (const std::exception& error) {
        mStatus =
            fmt::format("The records in {} cannot be read, and stay as they are: {}", mFile.string(), error.what());
    }
    Log::Info("{}", mStatus);
}

void BlockTerrainRecords::Write() {
    if (!mOpen || !terrain) {
        return;
    }
    terrain->SaveChunks();
    mStatus = fmt::format("The edited chunks are written to {}", mFile.string());
    Log::Info("{}", mStatus);
}

void BlockTerrainRecords::Reopen() {
    if (!mOpen || !terrain) {
        return;
    }
    terrain->ClearChunks();
    mStatus = fmt::format("The chunks stream in again from {}", mFile.string());
    Log::Info("{}", mStatus);
}

void BlockTerrainRecords::OnUpdate() {
    const Input* input = FindDevice<Input>();
    if (!input) {
        return;
    }
    // F5 wins when both keys go down in the same update.
    if (input->WasPressed(Key::F5)) {
        Write();
    } else if (input->WasPressed(Key::F9)) {
        Reopen();
    }
}

void BlockTerrainRecords::OnGui() {
    if (!mStatus.empty()) {
        Gui::Label(
            mStatus,
            Gui::Place(kMargin, static_cast<float>(Screen::Height()) - kMargin - kLineHeight, kLineWidth, kLineHeight),
            kLineColor);
    }
}

void BlockTerrainRecords::OnQuit() {
    Write();
}

} // namespace Brickvale
