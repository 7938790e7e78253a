#pragma once

#include "engine/core/BackgroundJob.h"
#include "engine/core/Bytes.h"
#include "storage/BrickvaleNGProject.h"
#include "world/terrain/ChunkStore.h"

#include <memory>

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
/// Main thread only. Dropped before it is done, it waits for nothing: the work owns all that it touches, and runs to
/// its end unseen.
class LevelCheck {
public:
    LevelCheck(Engine::SharedBytes projectInfo, Engine::SharedBytes terrainData);
    LevelCheck(const LevelCheck&) = delete;
    ~LevelCheck();

    bool IsDone() const { return mJob.IsDone(); }
    /// Once done: the world, or what reading it threw.
    CheckedWorld Take();

private:
    std::shared_ptr<CheckedWorld> mWorld = std::make_shared<CheckedWorld>();
    Engine::BackgroundJob mJob;
};

} // namespace Brickvale
