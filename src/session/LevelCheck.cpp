#include "session/LevelCheck.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/formats/MemoryStream.h"
#include "engine/formats/SharedBytesStream.h"

#include <utility>

using namespace Engine;

namespace Brickvale {

CheckedWorld CheckedWorld::Read(Stream& projectInfo, Stream& terrainData) {
    CheckedWorld world{.project = ReadProject(projectInfo)};
    world.terrain.Read(terrainData);
    return world;
}

BrickvaleNGProject CheckedWorld::ReadProject(Stream& projectInfo) {
    BrickvaleNGProject project;
    project.Read(projectInfo);
    if (!project.IsValid()) {
        throw DataError("The world's project information is damaged");
    }
    // What could be loaded but not saved again would fail the world's first save, after the player has built in it.
    try {
        MemoryStream scratch;
        project.Save(scratch);
    } catch (const std::exception& error) {
        throw DataError(fmt::format("The world's project information could not be saved again: {}", error.what()));
    }
    return project;
}

// The level's bytes are freed on the pool thread too, unless the main thread still holds its message: tens of
// megabytes take it milliseconds.
LevelCheck::LevelCheck(SharedBytes projectInfo, SharedBytes terrainData)
    : BackgroundResult([projectInfo = std::move(projectInfo), terrainData = std::move(terrainData)]() mutable {
          SharedBytesStream project(std::exchange(projectInfo, {}));
          SharedBytesStream terrain(std::exchange(terrainData, {}));
          return CheckedWorld::Read(project, terrain);
      }) {}

} // namespace Brickvale
