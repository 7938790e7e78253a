#pragma once

#include "engine/gui/GuiDevice.h"
#include "engine/math/Vector.h"

#include <deque>
#include <memory>
#include <mutex>
#include <string>

namespace Brickvale {

class QuickNetSync;

/// A developer window that drives the folder-mirroring tool: the watched folder, the peer, the pending operations, the
/// syncs and the tool's log. It starts from "quicksync.txt" in the working directory, and writes it on request.
class QuickSyncWindow final : public Engine::GuiComponent {
public:
    /// Where the server listens; the loopback address unless changed before the server starts.
    std::string listenAddress = "127.0.0.1";

    QuickSyncWindow();
    ~QuickSyncWindow() override;

    QuickNetSync* Tool() const { return mSync.get(); }

protected:
    void OnCreate() override;
    void OnGui() override;

private:
    void AddLine(const std::string& line);
    void Watch();
    void DrawSettings();
    void DrawActions();
    void DrawChanges();
    void DrawLog();
    /// Runs an action of the tool; a failure goes to the log.
    template <class Action>
    void Try(const char* what, Action&& action);

    std::unique_ptr<QuickNetSync> mSync;
    std::string mWatchPath;
    std::string mPeerAddress = "127.0.0.1";
    std::string mPort = "5000";
    Engine::Vector2 mChangesScroll;
    Engine::Vector2 mLogScroll;

    std::mutex mLogMutex;
    std::deque<std::string> mLog;
};

} // namespace Brickvale
