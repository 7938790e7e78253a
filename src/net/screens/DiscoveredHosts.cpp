#include "net/screens/DiscoveredHosts.h"

#include "engine/core/Time.h"
#include "engine/text/TextLabel.h"
#include "foundation/KVCommonHelper.h"
#include "net/BrickvaleNetManager.h"
#include "net/KVNatPunchHUD.h"
#include "session/GameLogic.h"
#include "ui/KVButtonLogic.h"

using namespace Engine;

namespace Brickvale {
namespace {

/// Anybody on the network can answer a search with as many ids as they like.
constexpr size_t kMostLocalHosts = 256;

LanDiscovery* Discovery() {
    const BrickvaleNetManager* manager = BrickvaleNetManager::Instance();
    return manager ? manager->discovery.Get() : nullptr;
}

} // namespace

void DiscoveredHosts::OnDiscoveredServer(const ServerResponse& response) {
    Log::Info("Host Discovered at {}", response.uri.ToString());
    if (mDiscoveredServers.Count() < kMostLocalHosts || mDiscoveredServers.Contains(response.serverId)) {
        mDiscoveredServers[response.serverId] = {response, Time::RealNow()};
        ScrollPage(0);
    }
}

void DiscoveredHosts::ScrollPage(int step) {
    const std::vector<Listing> listings = Listings();
    const size_t pageSize = availHosts.size();
    const int lastPage = pageSize == 0 ? 0 : static_cast<int>(listings.size() / pageSize);
    mPageIndex = std::clamp(mPageIndex + step, 0, lastPage);
    if (hostCounter) {
        hostCounter->text = fmt::format("{} / {}", mPageIndex, lastPage);
    }
    if (emptyNotice) {
        emptyNotice->SetActive(listings.empty());
    }
    for (size_t i = 0; i < pageSize; ++i) {
        const size_t index = mPageIndex * pageSize + i;
        ShowOnButton(*availHosts[i], index < listings.size() ? &listings[index] : nullptr);
    }
}

void DiscoveredHosts::Select(KVButtonLogic* button) {
    if (mSelectedButton) {
        mSelectedButton->SetState(KVButtonLogic::State::Default);
    }
    mSelectedButton = button;
    if (button) {
        button->Select();
        JoinSelected();
    }
}

void DiscoveredHosts::JoinSelected() {
    // While an earlier session is still starting or ending no join begins, and nothing would replace the hidden panel.
    if (GameLogic::Instance()->IsNetworkActive()) {
        return;
    }
    const std::any destination = mSelectedButton ? mSelectedButton->additionalData : std::any();
    if (const auto* inviteCode = std::any_cast<std::string>(&destination)) {
        KVNatPunchHUD::Instance()->Connect(*inviteCode);
    } else if (const auto* response = std::any_cast<ServerResponse>(&destination)) {
        GameLogic::Instance()->JoinHostByIP(response->uri);
    }
    if (destination.has_value()) {
        GetNode().SetActive(false);
    }
}

void DiscoveredHosts::OnCreate() {
    if (hostType == HostType::IP) {
        Discovery()->ServerFound.Subscribe(*this, &DiscoveredHosts::OnDiscoveredServer);
    } else if (KVNatPunch::NATPunchClient* client = KVNatPunchHUD::Instance()->PunchClient()) {
        client->HostListReceived.Subscribe(*this, [this](const std::vector<KVNatPunch::ServerData>& hosts) {
            mPublicHosts = hosts;
            ScrollPage(0);
        });
    }
}

void DiscoveredHosts::OnEnable() {
    if (hostType == HostType::Code) {
        KVNatPunchHUD::Instance()->GetHostList();
    } else {
        Discovery()->StartDiscovery();
        mDiscoveredServers.Clear();
    }
    mSelectedButton = nullptr;
    ScrollPage(0);
}

void DiscoveredHosts::OnDisable() {
    if (LanDiscovery* discovery = Discovery()) {
        discovery->StopDiscovery();
    }
}

void DiscoveredHosts::OnUpdate() {
    mRefreshTimer += Time::UnscaledDelta();
    if (mRefreshTimer < refreshInterval) {
        return;
    }
    mRefreshTimer = 0.0f;
    for (const auto& [id, heard] : OrderedMap(mDiscoveredServers)) {
        if (Time::RealNow() - heard.time > timeOutThreshhold) {
            mDiscoveredServers.Remove(id);
        }
    }
    ScrollPage(0);
}

std::vector<DiscoveredHosts::Listing> DiscoveredHosts::Listings() const {
    std::vector<Listing> listings;
    for (const KVNatPunch::ServerData& host : mPublicHosts) {
        listings.push_back(
            {fmt::format("{} [ {}/{} ]", host.serverName, host.playerCount, host.maxSlots), host.inviteCode});
    }
    for (const auto& [id, heard] : mDiscoveredServers) {
        listings.push_back({heard.response.endPoint.address.ToString(), heard.response});
    }
    return listings;
}

void DiscoveredHosts::ShowOnButton(KVButtonLogic& button, const Listing* listing) const {
    const Node* label =
        KVCommon::KVCommonHelper::RecursiveFindChild(button.GetNode(), hostType == HostType::IP ? "IP" : "Code");
    label->GetComponent<TextLabel>()->text = listing ? listing->caption : "";
    button.additionalData = listing ? listing->destination : std::any();
    if (listing && &button == mSelectedButton) {
        button.Select();
    } else {
        button.SetAvailable(listing != nullptr);
    }
}

} // namespace Brickvale
