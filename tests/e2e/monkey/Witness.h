#pragma once

#include "engine/core/Bytes.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/math/Vector.h"

#include <array>
#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace Testing {

/// Watches the game, through all of its launches, and keeps its own account of what each world must hold. It takes over
/// the log, of which it keeps only the end.
class Witness {
public:
    /// The last value of every cell that was ever set in a world.
    using Edits = std::map<std::array<int, 3>, uint32_t>;

    Witness();
    ~Witness();

    /// After each launch.
    void WatchGame();

    /// Of the running world.
    const Edits& CurrentEdits() const { return mEdits; }
    static Engine::Vector3 PositionOf(const Edits::value_type& edit);
    int SaveCount() const { return mSaveCount; }

    /// Throws if an exception was logged, or if the running world lacks an edit.
    void Check();
    /// Whether a line of a log tells of an exception or worse.
    static bool IsFault(std::string_view line);
    std::string EndOfLog() const;
    std::string Summary() const;

private:
    void OnLogged(std::string_view line);
    void OnBlockSet(Engine::Vector3 position, uint32_t cell);

    Engine::Subscriber mSubscriber;
    Edits mEdits;
    /// By the content of the terrain file, which stays the same when its world is renamed.
    std::map<Engine::Bytes, Edits> mSavedEdits;
    /// What a guest saw happen in the world of the one host that it visits, which it must find there when it comes
    /// back.
    Edits mHostsEdits;
    int mEditCount = 0;
    int mGuestEditCount = 0;
    int mSaveCount = 0;
    int mLoadCount = 0;
    size_t mReloadedEditCount = 0;

    mutable std::mutex mLogMutex;
    std::deque<std::string> mLastLines;
    std::string mException;
    Engine::Log::Handler mPreviousHandler;
};

} // namespace Testing
