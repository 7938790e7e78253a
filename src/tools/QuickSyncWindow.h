#pragma once

#include "engine/gui/GuiDevice.h"
#include "engine/math/Vector.h"

#include <deque>
#include <memory>
#include <mutex>
#include <string>

namespace Brickvale {

class QuickNetSync;

/// A developer window that drives the folder-mirroring tool: the watched folder, the peer, the address to listen on,
/// the folder to copy into, the pending operations, the syncs and the tool's log. It starts from "quicksync.txt" in
/// the working directory, and writes it on request. A peer address in that file is the only one the server accepts.
class QuickSyncWindow final : public Engine::GuiComponent {
public:
    /// Where the server listens: "listenip" of the config file, else the loopback address.
    std::string listenAddress = "127.0.0.1";
    /// Where "Copy to the target" copies; it must lie outside the watched folder.
    std::string copyTarget;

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
    void StartOrStopServer(uint16_t port);
    void DrawActions();
    void DrawChanges();
    void DrawLog();
    /// Runs an action of the tool; a failure goes to the log.
    template <class Action>
    void Try(const char* what, Action&& action);

    std::unique_ptr<QuickNetSync> mSync;
    std::string mWatchPath;
    std::string mPeerAddress = "127.0.0.1";
    /// The peer address came from, or went to, the config file, so the server accepts no other.
    bool mAcceptOnlyPeer = false;
    std::string mPort = "5000";
    Engine::Vector2 mChangesScroll;
    Engine::Vector2 mLogScroll;

    std::mutex mLogMutex;
    std::deque<std::string> mLog;
};

} // namespace Brickvale
