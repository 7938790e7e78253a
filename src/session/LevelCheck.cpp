#include "session/LevelCheck.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/formats/MemoryStream.h"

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

LevelCheck::LevelCheck(Bytes projectInfo, Bytes terrainData) {
    // The level's bytes are freed on the pool thread too: tens of megabytes take the main thread milliseconds.
    mJob.Start([world = mWorld, projectInfo = std::move(projectInfo), terrainData = std::move(terrainData)]() mutable {
        MemoryStream project = MemoryStream::ReadOnly(std::exchange(projectInfo, {}));
        MemoryStream terrain = MemoryStream::ReadOnly(std::exchange(terrainData, {}));
        *world = CheckedWorld::Read(project, terrain);
    });
}

LevelCheck::~LevelCheck() {
    mJob.Abandon();
}

CheckedWorld LevelCheck::Take() {
    BV_ASSERT(IsDone());
    mJob.Finish();
    return std::move(*mWorld);
}

} // namespace Brickvale
