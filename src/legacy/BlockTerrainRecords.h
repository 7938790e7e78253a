#pragma once

#include "engine/core/Ref.h"
#include "engine/gui/GuiDevice.h"

#include <filesystem>
#include <string>

namespace Brickvale {

class BlockTerrain;

/// Keeps the first-generation terrain's chunk records in a file: `Open` hands the file to the terrain, which loads the
/// chunks it holds instead of generating them and writes edited chunks into it as they stream out. F5 writes every
/// edited chunk, F9 drops all chunks so that they stream in again from the file, and the scene's end writes them too.
/// A line at the bottom of the screen names the file and says what was done last. Main thread only.
class BlockTerrainRecords final : public Engine::GuiComponent {
public:
    Engine::Ref<BlockTerrain> terrain;

    /// Opens the file, made when missing. A file that is no series of records is left as it is, and the terrain
    /// keeps its records in memory; the line says why.
    void Open(const std::filesystem::path& file);
    /// Writes every edited chunk into the file.
    void Write();
    /// Writes, then drops every chunk, so that the terrain streams them in again from the file.
    void Reopen();
    bool IsOpen() const { return mOpen; }
    const std::string& Status() const { return mStatus; }

protected:
    void OnUpdate() override;
    void OnGui() override;
    void OnQuit() override;

private:
    std::filesystem::path mFile;
    bool mOpen = false;
    std::string mStatus;
};

} // namespace Brickvale
