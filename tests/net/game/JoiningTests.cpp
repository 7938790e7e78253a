/*
 * Drives the game's menus as a player would, from hosting and joining to leaving, and checks the
 * notices, the panels and what the master server has on record. A real MasterServer runs in the
 * same process on a loopback socket: each frame of the game also updates it and lets it receive,
 * so stepping the game moves both. Tests clear masterRuns to make it fall silent, or change the
 * setup and call Start again to launch the game anew.
 */
#include "engine/core/Deployment.h"
#include "engine/core/Time.h"
#include "engine/network/socket/Reachability.h"
#include "engine/network/socket/UdpSocket.h"
#include "engine/text/Localization.h"
#include "engine/text/TextLabel.h"
#include "net/BrickvaleNetManager.h"
#include "net/KVNatPunchHUD.h"
#include "net/natpunch/MasterServer.h"
#include "net/screens/CustomIPJoinLogic.h"
#include "net/screens/DiscoveredHosts.h"
#include "net/screens/LobbyMenu.h"
#include "support/FreePort.h"
#include "support/game/GameTest.h"
#include "support/menus/MenuDriver.h"
#include "ui/BrickvaleMenuLogic.h"
#include "ui/KVButtonLogic.h"
#include "ui/MessageBox.h"
#include "ui/OptionsMenu.h"

#include <gmock/gmock.h>

using namespace Brickvale;
using namespace Engine;
using namespace KVNatPunch;
using namespace Testing;

namespace {

/// The game at its main menu, and a master server that runs in step with it for as long as `masterRuns`.
class Joining : public GameTest {
protected:
    // Optional, as it can be built only in SetUp, once its socket is bound to the port that the
    // setup names.
    std::optional<MasterServer> master;
    // While this is false the socket stays bound but nothing reads it, so requests go unanswered
    // instead of failing.
    bool masterRuns = true;
    Subscriber pump;

    void SetUp() override {
        auto socket = std::make_unique<UdpSocket>();
        socket->Bind({IpAddress::Loopback(), setup.deployment.master.port});
        master.emplace(std::move(socket));
        // The master listens before the game is launched, so the first request already finds it.
        Start();
    }

    void TearDown() override {
        Quit();
        // The override is static and would otherwise carry over into the next test.
        Reachability::Override(std::nullopt);
    }

    void Start() {
        Launch();
        // A port of its own keeps the search for local hosts apart from other games on this
        // machine.
        BrickvaleNetManager::Instance()->discovery->port = FreePort();
        Application::Current().FrameStarted.Subscribe(pump, [this] {
            if (masterRuns) {
                // The master counts in milliseconds, the game's clock in seconds.
                master->Update(Time::RealNow() * 1000.0);
                master->Receive();
            }
        });
    }

    void HostLobby() {
        Menu::Click("StartCoop");
        Step(10);
    }

    Endpoint HostEndpoint() const { return {IpAddress::Loopback(), setup.deployment.port}; }
    // Null while the host is not registered. The record belongs to the master, so the pointer must
    // not be kept across a step that may remove it.
    const ServerData* Record() const { return master->FindHost(HostEndpoint()); }

    // Inactive nodes are included, so the last notice can still be read after it has been hidden.
    static std::string Notice() {
        return Scene::Current()
            .FindNode("Notification", Inactive::Include)
            ->GetComponentInChildren<TextLabel>(Inactive::Include)
            ->text;
    }
};

TEST_F(Joining, TheLobbyKeepsTheMasterServersRecordUpToDate) {
    HostLobby();
    ASSERT_NE(Record(), nullptr);
    // The master hands out lower-case letters; how the menu writes them does not matter.
    EXPECT_THAT(Menu::TextOf("InviteCode"), testing::StrCaseEq(Record()->inviteCode));
    // The empty name comes second and must be refused, so the record still says HUT.
    for (const char* name : {"HUT", ""}) {
        Menu::Click("ServerName");
        Menu::Enter(name);
    }
    Step(3);
    EXPECT_EQ(Record()->serverName, "HUT");
    // The host counts as a player itself.
    EXPECT_EQ(Record()->playerCount, 1);
    EXPECT_EQ(Record()->maxSlots, 16);

    // With the master silent, the label has to keep the old state: it shows what the master has
    // confirmed, not what was clicked.
    masterRuns = false;
    Menu::Click("Listing");
    EXPECT_EQ(Menu::TextOf("Visibility"), "Private");
    masterRuns = true;
    Step(3);
    EXPECT_EQ(Menu::TextOf("Visibility"), "Public");

    // A copy, since the record it comes from is removed in the next line.
    const std::string firstCode = Record()->inviteCode;
    master->RemoveAllHosts();
    // The host notices that it is no longer known and registers by itself. It gets a new code but
    // asks for its public listing again, without a click.
    Step(10);
    ASSERT_NE(Record(), nullptr);
    EXPECT_NE(Record()->inviteCode, firstCode);
    EXPECT_TRUE(Record()->isPublic);

    Menu::Click("Leave");
    Step(10);
    EXPECT_EQ(Record(), nullptr);
    EXPECT_FALSE(Hub().IsNetworkActive());
    EXPECT_FALSE(LobbyMenu::Instance()->IsPublicServer());
}

TEST_F(Joining, AHostWhoseMasterServerHasGoneStopsAfterFiveSecondsAndDoesNotRegisterAgain) {
    HostLobby();
    masterRuns = false;
    int calls = 0;
    Menu::Click("Leave");
    // Leaving has already begun to unregister; this second call comes on top of it with its own
    // callback, which must run exactly once although no reply ever comes.
    Hub().natPunch->Unregister([&] { ++calls; }, 5000);
    // Half a second short of the limit of 5000 ms, the session must still be waiting.
    StepSeconds(4.5f);
    EXPECT_TRUE(Hub().IsNetworkActive());
    // Far more than the rest of the limit, to leave time for a second registration, which the log
    // would show.
    StepSeconds(30);
    EXPECT_FALSE(Hub().IsNetworkActive());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(log.Count("Send RegisterMsg"), 1u);
}

TEST_F(Joining, WithoutAMasterServerHostingStillWorks) {
    setup.deployment.master.host = "not a host name";
    // The game was launched in SetUp with a master that works; it takes up the changed name with a
    // new launch.
    Start();
    HostLobby();
    EXPECT_TRUE(StepUntil([] { return Notice() == "Couldn't register at master server."; }));
    EXPECT_TRUE(Hub().IsNetworkServer());
    // With no address to send to, not even one request goes out.
    EXPECT_FALSE(log.Contains("Send RegisterMsg"));
}

TEST_F(Joining, AStrangersPunchLeavesTheHostsDialogAlone) {
    HostLobby();
    bool confirmed = false;
    Hub().menuLogic->msgBox->Show("Delete the world?", [&] { confirmed = true; });
    NATPunchClient friendly({}, Endpoint{IpAddress::Loopback(), setup.deployment.master.port}, FreePort(), true);
    friendly.SendConnectP2PRequest(Record()->inviteCode);
    // Two peers are announced to the host: one that asks with the right code, and one at a free
    // port where nobody answers. The host thus goes through a success as well as repeated attempts
    // while its dialog is open.
    master->SendPeerInfo(HostEndpoint(), {IpAddress::Loopback(), FreePort()});
    StepSeconds(12);
    EXPECT_TRUE(log.Contains("Success fully punched"));
    EXPECT_TRUE(log.Contains("Attempt : 9"));
    // The dialog must be neither answered nor replaced by what the punching reports.
    EXPECT_FALSE(confirmed);
    EXPECT_EQ(OpenMessage(), "Delete the world?");
}

TEST_F(Joining, AnUnknownCodeEndsTheDialogWithANotice) {
    Menu::Click("Join");
    Menu::Click("EnterCode");
    // Codes consist of letters, so the keyboard offers no digits here.
    EXPECT_FALSE(Menu::IsAvailable("Key 1"));
    Menu::Enter("abcdefgh");
    // Eight letters are typed and the field keeps the six that a code has.
    EXPECT_THAT(Menu::TextOf("Code"), testing::StrCaseEq("abcdef"));
    Menu::Click("ConnectByCode");
    EXPECT_EQ(OpenMessage(), "Connecting ... ");
    StepSeconds(1.5f);
    EXPECT_EQ(Menu::PanelName(), "JoinMenu");
    EXPECT_EQ(Notice(), "Punching to host failed...");
}

TEST_F(Joining, AnAddressMayNameAPort) {
    struct Case {
        const char* text;
        std::optional<JoinAddress> parsed;
    };
    // Port 0 in a result means that the text names none. A bare IPv6 address is full of colons, so
    // its port needs brackets: "::1" is all address, "[::1]:17777" has both. Refused are ports
    // that are empty, 0, above 65535 or followed by other characters, brackets without a port or
    // around IPv4, and host names.
    const Case cases[] = {
        {"10.0.0.5", JoinAddress{"10.0.0.5", 0}},
        {"127.0.0.1:17777", JoinAddress{"127.0.0.1", 17777}},
        {"::1", JoinAddress{"::1", 0}},
        {"[::1]:17777", JoinAddress{"::1", 17777}},
        {"[fe80::2]:1", JoinAddress{"fe80::2", 1}},
        {"127.0.0.1:", std::nullopt},
        {"127.0.0.1:0", std::nullopt},
        {"127.0.0.1:65536", std::nullopt},
        {"127.0.0.1:80x", std::nullopt},
        {"[127.0.0.1]:80", std::nullopt},
        {"fe80::2:80:", std::nullopt},
        {"[::1]", std::nullopt},
        {"host:80", std::nullopt},
        {"192.168.0.300:80", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<JoinAddress> parsed = JoinAddress::Parse(c.text);
        // Compared first, so that the fields are read only where both sides hold a value.
        EXPECT_EQ(parsed.has_value(), c.parsed.has_value()) << c.text;
        if (parsed && c.parsed) {
            EXPECT_EQ(parsed->host, c.parsed->host) << c.text;
            EXPECT_EQ(parsed->port, c.parsed->port) << c.text;
        }
    }

    Menu::Click("Join");
    Menu::Click("EnterIP");
    // The colon of the port and the brackets of an IPv6 address are on the keyboard's other layout.
    Menu::Click("Clear");
    // Typed key by key this gives [ : : 1 ] : 1 7, with a switch of layout wherever digits and
    // signs meet.
    for (const char* key : {"Switch", "Key [", "Key :", "Key :", "Switch", "Key 1", "Switch", "Key ]",
                            "Key :", "Switch", "Key 1", "Key 7", "OK"}) {
        Menu::Click(key);
    }
    EXPECT_EQ(Menu::TextOf("CustomIP"), "[::1]:17");
    Menu::Click("EnterIP");
    Menu::Enter("127.0.0.9:17777");
    Menu::Click("ConnectByIP");
    EXPECT_TRUE(log.Contains("Connecting to : kcp://127.0.0.9:17777"));
}

TEST_F(Joining, AGuestWhoLeavesOnPurposeIsNotToldOfALostConnection) {
    UdpSocket silentHost;
    // Port 0 lets the system choose. The socket takes the packets but does not reply, so the join
    // hangs in its connecting state until the guest gives up.
    silentHost.Bind({IpAddress::Loopback(), 0});
    Menu::Click("Join");
    Menu::Click("EnterIP");
    Menu::Enter(fmt::format("127.0.0.1:{}", silentHost.LocalEndpoint().port));
    Menu::Click("ConnectByIP");
    Step(3);
    ASSERT_TRUE(Hub().IsNetworkActive());
    Hub().GotoMain(true);
    StepSeconds(1.0f);
    EXPECT_NE(Notice(), "Disconnected from Server.");
    EXPECT_EQ(Menu::PanelName(), "MainMenu");
}

TEST_F(Joining, AHostIsToldThatOthersCanJoinAndWhere) {
    HostLobby();
    EXPECT_EQ(Notice(), Localization::Get("HOST_STARTED"));
    // The default port is left out, any other is added, with brackets if the address is IPv6.
    // Without an address there is nothing to tell, so the text is empty.
    EXPECT_EQ(GameLogic::JoinAddressText("192.168.0.10", Deployment::kDefaultPort), "192.168.0.10");
    EXPECT_EQ(GameLogic::JoinAddressText("192.168.0.10", 17777), "192.168.0.10:17777");
    EXPECT_EQ(GameLogic::JoinAddressText("fd00::10", 17777), "[fd00::10]:17777");
    EXPECT_EQ(GameLogic::JoinAddressText("", 17777), "");
    Menu::Click("Leave");
    EXPECT_TRUE(StepUntil([] { return Notice() == Localization::Get("HOST_STOPPED"); }));
}

TEST_F(Joining, AHostWhosePortIsTakenIsToldWhyInItsLanguage) {
    // Held until the test ends, so that the host cannot bind the port.
    const std::unique_ptr<UdpSocket> taken = UdpSocket::Listen(setup.deployment.port);
    Localization::SetLanguage("DE");
    HostLobby();
    // Formatted while German is still set, because the lookup follows the current language. The
    // comparison with the English text below proves that the two differ, so the message was truly
    // translated.
    const std::string told = Localization::Format("ERROR_HOSTSTART", std::to_string(setup.deployment.port));
    Localization::SetLanguage("EN");
    EXPECT_EQ(OpenMessage(), told);
    EXPECT_NE(told, Localization::Format("ERROR_HOSTSTART", std::to_string(setup.deployment.port)));
    EXPECT_THAT(told, testing::HasSubstr(std::to_string(setup.deployment.port)));
    Menu::Click("OK");
    EXPECT_EQ(Menu::PanelName(), "MainMenu");
    EXPECT_FALSE(Hub().IsNetworkActive());
    EXPECT_TRUE(Menu::IsAvailable("StartCoop"));
}

TEST_F(Joining, OnlyAValidAddressIsKeptAndAFailedJoinReturnsToTheMainMenu) {
    Menu::Click("Join");
    // The valid address comes first; the invalid one must bring a notice and leave it in place.
    for (const char* address : {"127.0.0.9", "192.168.0.300"}) {
        Menu::Click("EnterIP");
        Menu::Enter(address);
    }
    Step();
    EXPECT_EQ(Notice(), "IP Address not valid");

    // A new launch shows that the address was stored and not just kept in the menu.
    Start();
    Menu::Click("Join");
    EXPECT_EQ(Menu::TextOf("CustomIP"), "127.0.0.9");
    // Set by hand to see that a failed join clears it again.
    Hub().remoteView = true;
    Menu::Click("ConnectByIP");
    // The address names no port, so the one of the deployment is used.
    EXPECT_TRUE(log.Contains(fmt::format("Connecting to : kcp://127.0.0.9:{}", setup.deployment.port)));
    EXPECT_TRUE(StepUntil([] { return Notice() == "Disconnected from Server."; }));
    EXPECT_FALSE(Hub().remoteView);
    EXPECT_EQ(Menu::PanelName(), "MainMenu");
    EXPECT_TRUE(Menu::IsAvailable("StartCoop"));
}

TEST_F(Joining, TheBrowserPagesThroughHostsAndForgetsSilentOnes) {
    Menu::Click("Join");
    Menu::Click("BrowseLocal");
    auto& browser = *Hub().menuLogic->CurPanel()->GetComponent<DiscoveredHosts>();
    // Feeds an answer straight into the browser, as if the host 10.0.0.N had sent it, with N as
    // its id too.
    const auto answer = [&](uint8_t host) { browser.OnDiscoveredServer({{{10, 0, 0, host}, 1}, {}, host}); };
    const auto usable = [&] {
        return std::ranges::count(browser.availHosts, KVButtonLogic::State::Default, &KVButtonLogic::ButState);
    };
    for (uint8_t host = 1; host <= 7; ++host) {
        answer(host);
    }
    // A page has five buttons, so two of the seven hosts are left for the next one.
    EXPECT_EQ(usable(), 5);
    browser.ScrollPage(1);
    // The second call would go beyond the last page and has no effect. Pages count from 0, so "1 /
    // 1" is the second of two.
    browser.ScrollPage(1);
    EXPECT_EQ(usable(), 2);
    EXPECT_EQ(browser.hostCounter->text, "1 / 1");

    StepSeconds(4);
    // Only host 6 answers again. At the end it has been silent for 3 seconds and the others for 7,
    // so they are gone, and the browser shows the one that is left although it was on the second
    // page.
    answer(6);
    StepSeconds(3);
    EXPECT_EQ(usable(), 1);
    EXPECT_EQ(Menu::TextOf("IP"), "10.0.0.6");
}

TEST_F(Joining, ChoosingAHostWhileTheLastSessionStillEndsLeavesTheBrowserShowing) {
    HostLobby();
    // Without a reply from the master, leaving takes its full time, and the old session is still
    // active when a host is chosen.
    masterRuns = false;
    for (const char* button : {"Leave", "Join", "BrowseLocal"}) {
        Menu::Click(button);
    }
    auto& browser = *Hub().menuLogic->CurPanel()->GetComponent<DiscoveredHosts>();
    browser.OnDiscoveredServer({HostEndpoint(), {}, 1});
    Menu::Click("Host");
    EXPECT_TRUE(browser.GetNode().IsActive());
}

TEST_F(Joining, LosingTheNetworkEndsTheSessionAndSwitchesTheOnlineButtons) {
    HostLobby();
    Reachability::Override(false);
    Step(10);
    EXPECT_FALSE(Hub().IsNetworkActive());
    // Both buttons must be off: one that is still available would make the condition true.
    EXPECT_FALSE(Menu::IsAvailable("StartCoop") || Menu::IsAvailable("Join"));
    Reachability::Override(true);
    Step(2);
    EXPECT_TRUE(Menu::IsAvailable("StartCoop") && Menu::IsAvailable("Join"));
    EXPECT_EQ(Notice(), "Network has been restored");
}

} // namespace
