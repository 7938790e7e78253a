/*
 * Keeps a second record of the block edits made in the running game and compares it with the
 * terrain. Block events fill the record, log lines tell when to clear it or to file it under the
 * terrain file's bytes, and a finished terrain load replaces it. The owner of a game gets back the
 * record filed under the file's present bytes, a guest the edits it saw in its host's world. Check
 * throws on the first logged fault or on a cell that differs.
 */
#include "e2e/monkey/Witness.h"

#include "engine/math/Formatting.h"
#include "session/GameLogic.h"
#include "session/WorldFiles.h"
#include "storage/ApplicationStorage.h"
#include "world/chunk/ChunkCells.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Brickvale;
using namespace Engine;

namespace Testing {

namespace {

constexpr size_t kLinesKept = 300;

GameLogic& Hub() {
    return *GameLogic::Instance();
}

Bytes TerrainFile() {
    return KVCommon::ApplicationStorage::ReadAllBytes(WorldFiles::Of(Hub().info.worldNameTemp).terrain);
}

} // namespace

Witness::Witness() {
    // The handler captures this, so the one it displaces is kept and put back by the destructor.
    mPreviousHandler = Log::SetHandler([this](Log::Level, std::string_view line) { OnLogged(line); });
}

Witness::~Witness() {
    Log::SetHandler(std::move(mPreviousHandler));
}

void Witness::WatchGame() {
    mEdits.clear();
    Hub().terrain->SetBlockEvent.Subscribe(mSubscriber, [this](Vector3 at, uint32_t cell) { OnBlockSet(at, cell); });
    Hub().terrain->TerrainStreamLoaded.Subscribe(mSubscriber, [this] {
        mEdits = Hub().IsGameOwner() ? mSavedEdits[TerrainFile()] : mHostsEdits;
        ++mLoadCount;
        mReloadedEditCount += mEdits.size();
    });
}

Vector3 Witness::PositionOf(const Edits::value_type& edit) {
    return ToFloat(Vector3Int(edit.first[0], edit.first[1], edit.first[2]));
}

void Witness::Check() {
    // The lock ends with this statement, so the terrain is compared without it.
    if (const std::scoped_lock lock(mLogMutex); !mException.empty()) {
        throw std::runtime_error(mException);
    }
    const ChunkTerrain& terrain = *Hub().terrain;
    for (const auto& edit : mEdits) {
        const Vector3 position = PositionOf(edit);
        // A cell in a chunk that is not loaded cannot be compared, so a stored buffer for its
        // chunk is enough.
        const bool isKept = terrain.GetChunkByPos(position)
                                ? terrain.GetBlockFull(position) == edit.second
                                : terrain.chunkStoreBuffers.Contains(ChunkTerrain::GetIndexByPosition(position));
        if (!isKept) {
            throw std::runtime_error(fmt::format("The cell at {} was set to {}, but holds {}", position, edit.second,
                                                 terrain.GetBlockFull(position)));
        }
    }
}

bool Witness::IsFault(std::string_view line) {
    return line.find("xception") != line.npos || line.starts_with("[CRITICAL ERROR]");
}

std::string Witness::EndOfLog() const {
    const std::scoped_lock lock(mLogMutex);
    return fmt::format("{}", fmt::join(mLastLines, "\n"));
}

std::string Witness::Summary() const {
    return fmt::format("{} edits ({} as a guest), {} saves, {} loads that brought back {} edits", mEditCount,
                       mGuestEditCount, mSaveCount, mLoadCount, mReloadedEditCount);
}

void Witness::OnLogged(std::string_view line) {
    // These two come from the main thread.
    if (line == "Clear Terrain") {
        mEdits.clear();
    } else if (line.starts_with("Save Slot : [")) {
        // Earlier saves keep their own entries, so a world loaded from older bytes gets the edits
        // of that time.
        mSavedEdits[TerrainFile()] = mEdits;
        ++mSaveCount;
    }

    const std::scoped_lock lock(mLogMutex);
    // The first fault stays, and each later Check throws it again.
    if (IsFault(line) && mException.empty()) {
        mException = line;
    }
    mLastLines.emplace_back(line);
    if (mLastLines.size() > kLinesKept) {
        mLastLines.pop_front();
    }
}

void Witness::OnBlockSet(Vector3 position, uint32_t cell) {
    if (ChunkCells::IsInsideHeight(position.y) && Hub().terrain->GetChunkByPos(position)) {
        const Vector3Int place = FloorToInt(position);
        // Setting a cell twice leaves one entry with the last value, but counts as two edits.
        mEdits[{place.x, place.y, place.z}] = cell;
        ++mEditCount;
        if (!Hub().IsGameOwner()) {
            mHostsEdits[{place.x, place.y, place.z}] = cell;
            ++mGuestEditCount;
        }
    }
}

} // namespace Testing
