#include "tools/QuickSyncWindow.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/gui/Gui.h"
#include "engine/render/Window.h"
#include "tools/QuickNetSync.h"

#include <fmt/format.h>

#include <filesystem>
#include <stdexcept>

using namespace Engine;

namespace Brickvale {
namespace {

constexpr size_t kLogLines = 200;
constexpr float kMargin = 10;
constexpr float kColumnWidth = 420;
constexpr float kButtonWidth = 200;
constexpr float kRowHeight = 24;
constexpr Color kHeading{1.0f, 0.85f, 0.4f, 1};

} // namespace

QuickSyncWindow::QuickSyncWindow() = default;
QuickSyncWindow::~QuickSyncWindow() {
    // Its threads log into this window until they end.
    mSync.reset();
}

void QuickSyncWindow::OnCreate() {
    const QuickNetSync::Config config = QuickNetSync::LoadConfig();
    if (!config.serverIp.empty()) {
        mPeerAddress = config.serverIp;
        mAcceptOnlyPeer = true;
    }
    if (!config.listenIp.empty()) {
        listenAddress = config.listenIp;
    }
    mWatchPath = config.watchPath.empty() ? std::filesystem::current_path().string() : config.watchPath;
    Watch();
}

void QuickSyncWindow::AddLine(const std::string& line) {
    Log::Info("[QuickNetSync] {}", line);
    const std::scoped_lock lock(mLogMutex);
    mLog.push_back(line);
    if (mLog.size() > kLogLines) {
        mLog.pop_front();
    }
}

template <class Action>
void QuickSyncWindow::Try(const char* what, Action&& action) {
    try {
        action();
    } catch (const std::exception& error) {
        AddLine(fmt::format("{} failed: {}", what, error.what()));
    }
}

void QuickSyncWindow::Watch() {
    Try("Watching", [this] {
        if (mSync) {
            mSync->WatchPath(mWatchPath);
            return;
        }
        mSync = std::make_unique<QuickNetSync>(mWatchPath, [this](const std::string& line) { AddLine(line); });
        mSync->destPath = mSync->WatchPath();
    });
}

void QuickSyncWindow::OnGui() {
    const float height = static_cast<float>(Screen::Height()) - 2 * kMargin;
    Gui::Area({kMargin, kMargin, kColumnWidth, height}, [this] {
        Gui::Column([this] {
            DrawSettings();
            Gui::Space(kMargin);
            DrawActions();
        });
    });
    const float right = 2 * kMargin + kColumnWidth;
    const float width = static_cast<float>(Screen::Width()) - right - kMargin;
    Gui::Area({right, kMargin, width, height / 2 - kMargin}, [this] { DrawChanges(); });
    Gui::Area({right, kMargin + height / 2, width, height / 2}, [this] { DrawLog(); });
}

void QuickSyncWindow::DrawSettings() {
    Gui::Label("Watched folder, where the peer's changes land too", {}, kHeading);
    Gui::TextField(mWatchPath, Gui::Place::Sized(kColumnWidth, kRowHeight));
    if (Gui::Button("Watch this folder", Gui::Place::Sized(kButtonWidth, kRowHeight))) {
        Watch();
    }
    Gui::Label("Folder to copy into, outside the watched one", {}, kHeading);
    Gui::TextField(copyTarget, Gui::Place::Sized(kColumnWidth, kRowHeight));
    Gui::Label("Peer address and port", {}, kHeading);
    Gui::Row([this] {
        Gui::TextField(mPeerAddress, Gui::Place::Sized(kColumnWidth - 110, kRowHeight));
        Gui::TextField(mPort, Gui::Place::Sized(100, kRowHeight));
    });
    Gui::Label("Listen on", {}, kHeading);
    Gui::TextField(listenAddress, Gui::Place::Sized(kColumnWidth, kRowHeight));
    if (Gui::Button("Save quicksync.txt", Gui::Place::Sized(kButtonWidth, kRowHeight))) {
        Try("Saving", [this] {
            QuickNetSync::SaveConfig({.serverIp = mPeerAddress, .watchPath = mWatchPath, .listenIp = listenAddress});
            mAcceptOnlyPeer = !mPeerAddress.empty();
        });
    }
}

void QuickSyncWindow::DrawActions() {
    if (!mSync) {
        return;
    }
    const std::optional<uint16_t> port = Text::Parse<uint16_t>(mPort);
    Gui::Label(fmt::format("Server: {}   Accepts: {}   Connections: {}",
                           mSync->ServerRunning() ? "listening" : "stopped",
                           mAcceptOnlyPeer ? mPeerAddress : std::string("anyone"), mSync->ConnectedClients()),
               {}, kHeading);
    Gui::Row([&] {
        if (Gui::Button(mSync->ServerRunning() ? "Stop server" : "Start server",
                        Gui::Place::Sized(kButtonWidth, kRowHeight))) {
            Try("The server", [&] { StartOrStopServer(port.value_or(mSync->port)); });
        }
        if (Gui::Button(mSync->HasClient() ? "Disconnect" : "Connect", Gui::Place::Sized(kButtonWidth, kRowHeight))) {
            Try("Connecting", [&] {
                if (mSync->HasClient()) {
                    mSync->Disconnect();
                } else {
                    mSync->Connect(mPeerAddress, port.value_or(mSync->port));
                }
            });
        }
    });
    Gui::Row([this] {
        if (Gui::Button("Copy to the target", Gui::Place::Sized(kButtonWidth, kRowHeight))) {
            Try("Copying", [this] {
                if (copyTarget.empty()) {
                    throw std::runtime_error("Give the folder to copy into first");
                }
                mSync->FileSync(true, std::filesystem::path(copyTarget));
            });
        }
        if (Gui::Button("Send to the peer", Gui::Place::Sized(kButtonWidth, kRowHeight))) {
            Try("Sending", [this] { mSync->NetSync(true); });
        }
    });
    Gui::Row([this] {
        if (Gui::Button("Ask the peer for its changes", Gui::Place::Sized(kButtonWidth, kRowHeight))) {
            Try("Asking", [this] { mSync->SentSyncCmd(); });
        }
        if (Gui::Button("List without acting", Gui::Place::Sized(kButtonWidth, kRowHeight))) {
            Try("Listing", [this] { mSync->FileSync(false); });
        }
    });
}

void QuickSyncWindow::StartOrStopServer(uint16_t port) {
    if (mSync->ServerRunning()) {
        mSync->StopServer();
        return;
    }
    mSync->listenAddress = IpAddress::Resolve(listenAddress);
    mSync->acceptOnly = mAcceptOnlyPeer ? std::optional(IpAddress::Resolve(mPeerAddress)) : std::nullopt;
    mSync->port = port;
    mSync->StartServer();
}

void QuickSyncWindow::DrawChanges() {
    const std::vector<QuickNetSync::Change> changes = mSync ? mSync->Changes() : std::vector<QuickNetSync::Change>{};
    Gui::Column([&] {
        Gui::Label(fmt::format("Pending operations: {}", changes.size()), {}, kHeading);
        Gui::ScrollView({}, mChangesScroll, [&] {
            Gui::Column([&] {
                for (const QuickNetSync::Change& change : changes) {
                    Gui::Label(fmt::format("[{}] {}{}", QuickNetSync::OperationName(change.operation), change.path,
                                           change.isFolder ? "  (folder)" : ""));
                }
            });
        });
    });
}

void QuickSyncWindow::DrawLog() {
    std::vector<std::string> lines;
    {
        const std::scoped_lock lock(mLogMutex);
        lines.assign(mLog.rbegin(), mLog.rend());
    }
    Gui::Column([&] {
        Gui::Label("Log, newest first", {}, kHeading);
        Gui::ScrollView({}, mLogScroll, [&] {
            Gui::Column([&] {
                for (const std::string& line : lines) {
                    Gui::Label(line);
                }
            });
        });
    });
}

} // namespace Brickvale
