#pragma once

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/formats/MemoryStream.h"
#include "online/gallery/WorldPackage.h"
#include "storage/BrickvaleNGProject.h"
#include "world/terrain/ChunkStore.h"

namespace Testing {

/// Validates a world from outside. What is accepted must be saved and read again as it was; what is refused must be
/// refused with a `DataError`, which the game reports.
inline void CheckAcceptedWorldSavesAgain(Brickvale::WorldPackage& package) {
    using namespace Engine;
    try {
        package.Validate();
    } catch (const DataError&) {
        return;
    }
    BV_ASSERT(package.projectInfo.Position() == 0 && package.terrain.Position() == 0);

    Brickvale::BrickvaleNGProject project;
    project.Read(package.projectInfo);
    BV_ASSERT(project.IsValid());
    MemoryStream savedInfo;
    project.Save(savedInfo);
    savedInfo.SetPosition(0);
    Brickvale::BrickvaleNGProject reread;
    reread.Read(savedInfo);
    BV_ASSERT(reread.IsValid() && reread.currentGUID == project.currentGUID);

    Brickvale::ChunkStore store;
    store.Read(package.terrain);
    MemoryStream savedTerrain;
    store.Write(savedTerrain);
    // Every entry is kept as it came, so nothing that was accepted is lost.
    BV_ASSERT(savedTerrain.Data() == package.terrain.Data());
    savedTerrain.SetPosition(0);
    Brickvale::ChunkStore again;
    again.Read(savedTerrain);
    MemoryStream savedAgain;
    again.Write(savedAgain);
    BV_ASSERT(again.Count() == store.Count() && savedAgain.Data() == savedTerrain.Data());
}

} // namespace Testing
