#pragma once

#include "engine/core/OrderedMap.h"
#include "engine/network/LanDiscovery.h"
#include "net/natpunch/PunchProtocol.h"

#include <any>

namespace Engine {
class TextLabel;
}

namespace Brickvale {

class KVButtonLogic;

/// A panel that lists hosts page by page, and joins the one that is chosen.
class DiscoveredHosts final : public Engine::Component {
public:
    enum class HostType : int32_t {
        IP,   ///< Found on the local network.
        Code, ///< Listed by the master server.
    };

    HostType hostType = HostType::IP;
    /// The buttons of one page. Each has a label whose name contains "IP" or "Code", after `hostType`.
    std::vector<Engine::Ref<KVButtonLogic>> availHosts;
    /// Both optional.
    Engine::Ref<Engine::TextLabel> hostCounter;
    Engine::Ref<Engine::Node> emptyNotice;
    float refreshInterval = 1.0f;
    /// Seconds without an answer after which a local host is no longer listed.
    float timeOutThreshhold = 5.0f;

    void OnDiscoveredServer(const Engine::ServerResponse& response);
    /// 0 only redraws.
    void ScrollPage(int step);
    /// Joins at once; null clears the selection.
    void Select(KVButtonLogic* button);
    void JoinSelected();

private:
    struct Heard {
        Engine::ServerResponse response;
        double time = 0.0;
    };

    struct Listing {
        std::string caption;
        /// The invite code, or the `ServerResponse`.
        std::any destination;
    };

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

    std::vector<Listing> Listings() const;
    void ShowOnButton(KVButtonLogic& button, const Listing* listing) const;

    Engine::OrderedMap<uint64_t, Heard> mDiscoveredServers;
    std::vector<KVNatPunch::ServerData> mPublicHosts;
    Engine::Ref<KVButtonLogic> mSelectedButton;
    float mRefreshTimer = 0.0f;
    int mPageIndex = 0;
};

} // namespace Brickvale
