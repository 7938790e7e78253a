/*
 * Draws the developers' window and the button for unregistering; the buttons call this class's
 * public methods, and the server list shows what the last HostListReceived event brought.
 */
#include "engine/gui/Gui.h"
#include "engine/network/socket/Reachability.h"
#include "foundation/KVNetworkHelper.h"
#include "net/KVNatPunchHUD.h"

using namespace Engine;

namespace Brickvale {
namespace {

constexpr Rect kWindowArea{10, 190, 300, 500};
constexpr Rect kStopButtonArea{10, 120, 100, 25};
constexpr int kUnregisterTimeoutMilliseconds = 5000;

} // namespace

void KVNatPunchHUD::DrawGUI() {
    if (!mOwnIP) {
        // Looked up once. A missing address is stored as an empty text, so the lookup is not
        // repeated at each drawing.
        mOwnIP = KVCommon::KVNetworkHelper::LocalIPAddress().value_or("");
    }
    Gui::Area(kWindowArea, [this] {
        Gui::Row([this] {
            if (Gui::Button("Find Servers")) {
                GetHostList();
            }
            if (Gui::Button("Register Host")) {
                RegisterHost([](const std::string& code) { Log::Info("Registered host with invite code : {}", code); });
            }
            Gui::Button("Test");
        });
        Gui::Label(fmt::format("Own IP : {} - {}", *mOwnIP,
                               Reachability::IsNetworkReachable() ? "Reachable" : "NotReachable"));
        Gui::Label(fmt::format("Discovered Servers [{}]:", mDiscoveredServers.size()));
        Gui::ScrollView({}, mScrollViewPos, [this] {
            for (const KVNatPunch::ServerData& host : mDiscoveredServers) {
                if (Gui::Button(host.serverName)) {
                    Connect(host.inviteCode);
                }
            }
        });
    });
}

void KVNatPunchHUD::StopButtons() {
    if (Gui::Button("Unregister Host", kStopButtonArea)) {
        // The empty callback matters: it makes the unregistering count as pending, so a time-out
        // ends it instead of registering the host again. 5000 ms are 5 s.
        Unregister([] {}, kUnregisterTimeoutMilliseconds);
    }
}

} // namespace Brickvale
