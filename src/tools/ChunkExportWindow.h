#pragma once

#include "engine/core/Ref.h"
#include "engine/gui/GuiDevice.h"

#include <filesystem>
#include <string>

namespace Brickvale {

class ChunkTerrain;

/// A developer window with one button, and the key F9, that writes the loaded chunks' meshes to a new COLLADA file.
class ChunkExportWindow final : public Engine::GuiComponent {
public:
    Engine::Ref<ChunkTerrain> terrain;
    /// Where the files go; each export makes a new one, named by the time.
    std::filesystem::path folder;

    /// Returns the file written. Throws `Engine::SystemError`.
    std::filesystem::path Export();

protected:
    void OnGui() override;

private:
    void TryExport();

    std::string mStatus = "Walk about, then export what has been loaded.";
};

} // namespace Brickvale
