#pragma once

#include "engine/core/BackgroundResult.h"
#include "engine/core/Bytes.h"
#include "storage/BrickvaleNGProject.h"
#include "world/terrain/ChunkStore.h"

namespace Engine {
class Stream;
} // namespace Engine

namespace Brickvale {

/// A world from memory that has passed: project information that can be saved again, and the records of its terrain
/// stream.
struct CheckedWorld {
    BrickvaleNGProject project;
    ChunkStore terrain;

    /// Any thread. Throws `Engine::DataError` for a world that cannot be loaded, or not saved again.
    static CheckedWorld Read(Engine::Stream& projectInfo, Engine::Stream& terrainData);
    /// Reads from the stream's position. Any thread. Throws `Engine::DataError` as `Read` does.
    static BrickvaleNGProject ReadProject(Engine::Stream& projectInfo);
};

/// A host's level read into a `CheckedWorld` on a pool thread, so that the frames go on while a large one is read.
/// Main thread only. `Take` gives the world, or what reading it threw.
class LevelCheck : public Engine::BackgroundResult<CheckedWorld> {
public:
    LevelCheck(Engine::SharedBytes projectInfo, Engine::SharedBytes terrainData);
};

} // namespace Brickvale
