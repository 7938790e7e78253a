/*
 * Runs game processes against each other and a master server, and checks that what one player does
 * reaches the others. A test steers each Peer with text commands: Do carries them out, Ask reads a
 * value once, and Await waits for a value, as it must wherever a change first has to cross the
 * network. The fixture starts the master server before each test, and FindFloor has to run before
 * At is of use, since cells are counted up from the ground it measures. Two tests send a guest's
 * traffic through a relay that can lose and record datagrams, and the last one builds its own
 * network.
 */
#include "e2e/multiplayer/Peer.h"
#include "engine/core/Deployment.h"
#include "engine/network/socket/UdpSocket.h"
#include "support/FreePort.h"

#include <gmock/gmock.h>

#include <csignal>
#include <fstream>
#include <numbers>
#include <random>

using namespace Engine;
using namespace Testing;
using testing::HasSubstr;

namespace {

constexpr uint32_t kStone = 1;
constexpr uint32_t kDoor = 440;
constexpr uint32_t kWire = 896;
constexpr uint32_t kSwitch = 897 + 1024;
constexpr uint32_t kBulb = 898 + 1024;
constexpr uint32_t kPaint = 963 + 1024 * 5;
constexpr uint32_t kPaintable = 64;

class Multiplayer : public testing::Test {
protected:
    // Declared before master, whose initializer reads the port from it.
    const Deployment deployment = Deployment::FromEnvironment();
    ChildProcess master{
        {ChildProcess::Built("brickvale-master"), "--listen", fmt::format("127.0.0.1:{}", deployment.master.port)}};
    int floor = 0;

    // A failed assertion here skips the test body, so no peer starts looking for a master server
    // that does not listen yet.
    void SetUp() override { ASSERT_TRUE(master.WaitForOutput("Listening")); }

    void FindFloor(Peer& peer) { floor = std::stoi(peer.Ask("ground 0 0 0")) + 1; }
    /// A cell that stands on the flat world's ground, or `up` above it.
    std::string At(int x, int z, int up = 0) const { return fmt::format("{} {} {}", x, floor + up, z); }
    std::string Use(int x, int z, uint32_t value) const { return fmt::format("use {} {}", At(x, z), value); }

    /// Waits for `witnesses` to see in that cell what `maker` sees, which is returned.
    std::string Agree(Peer& maker, std::initializer_list<Peer*> witnesses, const std::string& cell) {
        // The maker is asked only once, so its own edit must have taken effect by now. It may also
        // be among the witnesses, where it simply agrees with itself.
        const std::string value = maker.Ask("cell " + cell);
        for (Peer* witness : witnesses) {
            witness->Await("cell " + cell, value);
        }
        return value;
    }
};

// Ann picks the host from the local list while it is still in the lobby, Bo types the address once
// the world is loading, and Cy uses the invite code. From then on every edit by one of them is
// checked in all four games.
TEST_F(Multiplayer, GuestsWhoJoinInEveryWayShareOneWorld) {
    Peer host, ann, cy;
    // Its own hosts would take another port, so it names the host's.
    Peer bo({.environment = {{"BRICKVALE_PORT", std::to_string(FreePort())}}});
    host.HostLobby();
    host.Do({"click Name", "type HAL"});
    ann.Do({"click Join", "click BrowseLocal"});
    ann.Await(fmt::format("choose {}", deployment.port), "ok");
    ann.Await("state", "lobby");
    ann.Do({"click Name", "type ANN"});
    host.Await("text Players", "<color=orange>0 : HAL<br>1 : ANN<br></color>");

    host.Do({"create Test", "load Test"});
    bo.Do({"click Join", "click EnterIP", fmt::format("type 127.0.0.1:{}", deployment.port), "click ConnectByIP"});
    // Cy finds the host by its code, so the host must be registered before the code is asked for.
    host.Await("registered", "true");
    cy.JoinByCode(host.Ask("code"));
    const std::initializer_list<Peer*> all{&host, &ann, &bo, &cy};
    for (Peer* peer : all) {
        peer->Await("state", "game");
    }
    FindFloor(host);
    bo.Do({"name BO"});
    cy.Do({"name CY"});
    host.Do({"day 3"});
    ann.Do({"fly " + At(12, -9, 6)});
    for (Peer* peer : all) {
        // The names come in alphabetical order and not in order of arrival: HAL was there first
        // and is last.
        peer->Await("players", "ANN,BO,CY,HAL");
        peer->Await("where ANN", At(12, -9, 6));
        peer->Await("today", "3");
    }

    ann.Do({Use(2, 2, kPaintable), Use(4, 2, kDoor)});
    EXPECT_EQ(Agree(ann, all, At(2, 2)), "64");
    // The door is placed at the floor but read one cell higher, so this covers a cell that the
    // command did not name. Bo's use of the door below must change that cell too.
    const std::string closedDoor = Agree(ann, all, At(4, 2, 1));
    bo.Do({Use(2, 2, kPaint), Use(4, 2, kStone)});
    EXPECT_NE(Agree(bo, all, At(2, 2)), "64");
    EXPECT_NE(Agree(bo, all, At(4, 2, 1)), closedDoor);

    cy.Do({Use(6, 6, kSwitch), Use(7, 6, kWire), Use(8, 6, kBulb)});
    // Read while the switch is still off. The host then uses the switch, and the bulb must read
    // exactly 64 * 1024 = 65536 more, with the lower 16 bits as they were.
    const uint32_t darkBulb = std::stoul(Agree(cy, all, At(8, 6)));
    host.Do({Use(6, 6, kStone)});
    for (Peer* peer : all) {
        peer->Await("cell " + At(8, 6), std::to_string(darkBulb + 64 * 1024));
    }

    // What is lit at the floor has to clear the ground under it. Waiting for the cell two below to
    // become 0 comes before the digest, which could otherwise be taken of unbroken ground.
    ann.Do({"light " + At(24, 8)});
    for (Peer* peer : all) {
        peer->Await("cell " + At(24, 8, -2), "0");
    }
    const std::string terrain = host.Ask("digest 0 2");
    for (Peer* peer : all) {
        peer->Await("digest 0 2", terrain);
    }

    // A guest leaves first, to show that the others play on without it. When the host leaves, Cy
    // must fall back to the main menu and the master server must drop the entry.
    ann.Do({"leave"});
    bo.Await("players", "BO,CY,HAL");
    host.Await("players", "BO,CY,HAL");
    host.Do({"leave"});
    cy.Await("state", "main");
    EXPECT_TRUE(master.WaitForOutput("Unregister : "));
}

/// Passes datagrams between one client and a server on loopback, and loses some.
class LossyRelay {
public:
    /// Every datagram that reached the relay.
    std::vector<Bytes> seen;

    LossyRelay(uint16_t serverPort, double loss) : mServer{IpAddress::Loopback(), serverPort}, mLoses(loss) {
        // Datagrams wait in the socket between two calls of Pump. A buffer of 4 << 20 = 4194304
        // bytes leaves room for bursts, so that the loss stays close to the chosen rate.
        mSocket.SetBufferSizes(4 << 20);
        // Port 0 lets the system pick a free port, which Port() reads back.
        mSocket.Bind({IpAddress::Loopback(), 0});
    }

    uint16_t Port() const { return mSocket.LocalEndpoint().port; }

    void Pump() {
        std::array<uint8_t, 1500> buffer;
        while (const std::optional<Datagram> datagram = mSocket.Receive(buffer)) {
            // Whatever does not come from the server counts as the client, and the latest such
            // sender gets the replies. The relay therefore serves one guest at a time.
            mClient = datagram->sender == mServer ? mClient : datagram->sender;
            // Copied, since the buffer is used again for the next datagram, and recorded before
            // the draw, so that lost datagrams are included.
            seen.push_back(ToBytes(datagram->data));
            // Both directions take their draws from one generator with the default seed. A loss of
            // 0.05 drops about one datagram in twenty, and 0.0 drops none.
            if (!mLoses(mRandom)) {
                mSocket.SendTo(datagram->data, datagram->sender == mServer ? mClient : mServer);
            }
        }
    }

private:
    UdpSocket mSocket;
    Endpoint mServer;
    Endpoint mClient;
    std::bernoulli_distribution mLoses;
    std::mt19937 mRandom;
};

TEST_F(Multiplayer, AGuestWhoJoinsALargeWorldThroughLossMissesNoEdit) {
    Peer host, guest;
    LossyRelay relay(deployment.port, 0.05);
    // The relay has no thread of its own and moves datagrams only when it is pumped. Both peers
    // get the callback, so that traffic flows whichever of them the test is waiting for.
    host.meanwhile = guest.meanwhile = [&] { relay.Pump(); };
    host.HostWorld();
    FindFloor(host);
    host.Do({"scramble 100 80"});

    guest.Do({fmt::format("join {}", relay.Port())});
    int edits = 0;
    // At least 20 edits are made, and they go on until the guest is in the game, so that some fall
    // into the time when the world is still on its way. The bound of 20000 ends the loop if the
    // guest never gets there.
    do {
        // Fills layers of 16 by 16 cells, each cell once. Edit 300 goes to x = 12, z = 2, one
        // layer up, with the value kStone + 0 = 1.
        host.Do({fmt::format("use {} {}", At(edits % 16, edits / 16 % 16, edits / 256), kStone + edits % 3)});
    } while (++edits < 20 || (guest.Ask("state") != "game" && edits < 20000));

    constexpr std::string_view kReceived = "Level Data received : ";
    // The number is parsed from the 12 characters after the text, and std::stoi stops at the first
    // that is not a digit. The bound makes sure that the world was large enough for the loss to
    // matter.
    EXPECT_GT(std::stoi(guest.Log().substr(guest.Log().find(kReceived) + kReceived.size(), 12)), 10'000'000);
    // This edit must reach the host before the host's digest is taken, or the two could differ by
    // it.
    guest.Do({Use(20, 3, kPaintable)});
    Agree(guest, {&host}, At(20, 3));
    const std::string near = host.Ask("digest 0 2");
    guest.Await("digest 0 2", near);
    guest.Await("digest 178 3", host.Ask("digest 178 3"));

    // Loading the saved world again must give the same digest, so the edits of both players have
    // to be in the save.
    host.Do({"save", "load Test"});
    EXPECT_EQ(host.Ask("digest 0 2"), near);
}

bool Contains(const std::vector<Bytes>& datagrams, std::string_view text) {
    return std::ranges::any_of(datagrams, [&](const Bytes& datagram) {
        // The characters are turned into uint8_t because a negative char would never equal a byte
        // above 127. The text is found only if it lies whole within one datagram.
        return !std::ranges::search(datagram, text, {}, {}, [](char c) { return static_cast<uint8_t>(c); }).empty();
    });
}

TEST_F(Multiplayer, OnlyGuestsWithTheHostsKeyAreLetInAndNothingTheyPlayTravelsInTheClear) {
    constexpr std::string_view kGuestName = "ZEPHYRINE_OF_BRICKVALE";
    constexpr std::string_view kRefused = "The host did not let this game in. A host with a network key "
                                          "(BRICKVALE_NET_KEY) only lets in guests that have the same key.";
    const ChildProcess::Environment keyed{{"BRICKVALE_NET_KEY", "mortar between the bricks"}};
    Peer host({.environment = keyed}), guest({.environment = keyed});
    Peer stranger({.environment = {{"BRICKVALE_NET_KEY", "sticks and stones"}}}), keyless;
    LossyRelay relay(deployment.port, 0.0);
    host.meanwhile = guest.meanwhile = stranger.meanwhile = keyless.meanwhile = [&] { relay.Pump(); };
    host.HostWorld();
    FindFloor(host);
    guest.Join(relay.Port());
    host.Do({"name HAL"});
    guest.Do({"name " + std::string(kGuestName), Use(3, 3, kPaintable)});
    host.Await("players", "HAL," + std::string(kGuestName));
    Agree(guest, {&host}, At(3, 3));
    // Without traffic through the relay, the missing name on the next line would prove nothing.
    // The host has already shown the name by now, so it did travel.
    EXPECT_GT(relay.seen.size(), 10u);
    EXPECT_FALSE(Contains(relay.seen, kGuestName));

    // These two go straight to the host's port, since the relay would take either of them for its
    // client and send it the replies meant for the guest.
    stranger.Do({fmt::format("join {}", deployment.port)});
    keyless.Do({fmt::format("join {}", deployment.port)});
    for (Peer* refused : {&stranger, &keyless}) {
        refused->Await("notice", std::string(kRefused));
        refused->Await("state", "main");
    }
    // The refused games must not disturb the guest that was let in: it still receives edits, and
    // the list of players is unchanged.
    host.Do({Use(4, 3, kStone)});
    Agree(host, {&guest}, At(4, 3));
    host.Await("players", "HAL," + std::string(kGuestName));
}

TEST_F(Multiplayer, ADedicatedHostIsListedAndKeepsWhatItsGuestsBuiltFarApart) {
    const std::vector<std::string> command{ChildProcess::Built("brickvale"), "-batchmode", "-world", "Test"};
    // This peer is a temporary that is gone at the end of the statement, before the server opens
    // the world it made. It uses the test's own data folder, because the server is started without
    // being given another.
    Peer({.environment = {{"XDG_DATA_HOME", getenv("XDG_DATA_HOME")}}}).Do({"create Test"});
    std::optional<ChildProcess> server(std::in_place, command);
    ASSERT_TRUE(server->WaitForOutput("Invite Code : "));
    ASSERT_TRUE(master.WaitForOutput("is now : PUBLIC"));
    // The text before the code is 14 characters long, and the code itself 6.
    const std::string code = server->Output().substr(server->Output().find("Invite Code : ") + 14, 6);
    EXPECT_EQ(master.Output().find(code), std::string::npos) << "the master server logs the code";

    Peer ann, bo;
    ann.Do({"click Join", "click BrowseLocal"});
    bo.Do({"click Join", "click BrowsePublic"});
    ann.Await(fmt::format("choose {}", deployment.port), "ok");
    bo.Await("choose " + code, "ok");
    ann.Await("state", "game");
    bo.Await("state", "game");
    FindFloor(ann);
    // Ann and Bo build 10000 cells apart, and each must still see the other's cell. The floor was
    // measured at the origin, which will do here because the world is flat.
    ann.Do({"fly " + At(5000, 0, 5), Use(5002, 2, kPaintable), "light " + At(5020, 0, 4)});
    bo.Do({"fly " + At(-5000, 300, 5), Use(-5002, 302, kStone)});
    Agree(ann, {&bo}, At(5002, 2));
    Agree(bo, {&ann}, At(-5002, 302));
    // Lit four cells above the floor, it must break the ground two cells below the floor but leave
    // the cell six below, so a column that is merely empty fails.
    ann.Await("cell " + At(5020, 0, -2), "0");
    EXPECT_NE(ann.Ask("cell " + At(5020, 0, -6)), "0");
    // Bo sets a cell as its last act, first on the way to the main menu and later, with quit-game,
    // on the way out of the program. Both edits must still reach Ann.
    bo.Do({"exit " + At(-5003, 302) + " " + std::to_string(kStone)});
    bo.Await("state", "main");
    ann.Await("cell " + At(-5003, 302), "1");
    bo.Join(deployment.port);
    bo.Do({"fly " + At(-5000, 300, 5), "quit-game " + At(-5004, 302) + " " + std::to_string(kStone)});
    ann.Await("cell " + At(-5004, 302), "1");

    // The server has to end in good order when it is told to stop. The cells read after its
    // restart, among them the two that Bo set while leaving, can then only come from what it
    // saved.
    server->Signal(SIGTERM);
    ASSERT_EQ(server->Wait(), 0);
    ann.Await("state", "main");
    server.emplace(command);
    // A guest that comes sooner is sent the world the host has open until then, and then this one.
    ASSERT_TRUE(server->WaitForOutput("World loaded : Test"));
    ann.Join(deployment.port);
    EXPECT_EQ(ann.Ask("cell " + At(5002, 2)), "64");
    EXPECT_EQ(ann.Ask("cell " + At(-5002, 302)), "1");
    EXPECT_EQ(ann.Ask("cell " + At(-5003, 302)), "1");
    EXPECT_EQ(ann.Ask("cell " + At(5020, 0, -2)), "0");
}

TEST_F(Multiplayer, TheHostRestrictsAGuestAndLooksThroughItsEyes) {
    Peer host;
    Peer guest({.arguments = {"-draw"}, .environment = {{"ASAN_OPTIONS", "detect_leaks=0"}}});
    host.HostWorld();
    FindFloor(host);
    guest.Join(deployment.port);
    host.Do({"escape", "click Players", "restrict 1"});
    guest.Await("allowed", "false");

    const std::string objects = host.Ask("objects");
    // The name is changed after the two forbidden acts and serves as a marker: once the host shows
    // it, the attempts before it have had their chance to arrive. Without it, the checks below
    // could pass too early.
    guest.Do({Use(3, 3, kStone), "light " + At(20, 20), "name Done"});
    host.Await("players", "Done,Undefined");
    EXPECT_EQ(host.Ask("cell " + At(3, 3)), "0");
    EXPECT_EQ(host.Ask("objects"), objects);

    // A restricted guest may still move, which gives the host a place to look from and to jump to.
    guest.Do({"fly " + At(40, 40, 3)});
    host.Do({"select 1", "click RemoteView"});
    host.Await("view", "200x120 blue over green");
    host.Await("where Done", At(40, 40, 3));
    host.Do({"click Jump"});
    // Undefined is the host, which was never given a name. After the jump it must stand where the
    // guest is.
    host.Await("where Undefined", At(40, 40, 3));
}

TEST_F(Multiplayer, AGuestPlaysBackWhatItRecordedAndGetsItsControlBack) {
    Peer host;
    Peer guest;
    host.HostWorld();
    FindFloor(host);
    guest.Join(deployment.port);
    guest.Do({"name GUS", "fly " + At(10, 10, 5), "record"});
    guest.Await("recorder", "recording");
    guest.Do({"fly " + At(16, 10, 5)});
    guest.Await("where GUS", At(16, 10, 5));
    // The second record ends the recording. The guest then flies elsewhere, so that only the
    // replay can bring it back to x = 16, z = 10.
    guest.Do({"record", "fly " + At(2, 2, 5), "replay"});
    guest.Await("recorder", "idle");
    EXPECT_EQ(guest.Ask("where GUS"), At(16, 10, 5));
}

TEST_F(Multiplayer, AGuestWhoComesBackAgainstAWallWalksOnFromWhereItLeft) {
    Peer host;
    host.HostWorld();
    host.Do({"name HAL"});
    FindFloor(host);
    for (int up = 0; up < 3; ++up) {
        host.Do({fmt::format("use {} {}", At(0, 4, up), kStone)});
    }
    // Holds a key for two seconds and tells whether the player moved. The position is given in
    // whole cells, so a shift within one cell does not count.
    const auto walk = [](Peer& guest, const std::string& key) {
        const std::string before = guest.Ask("where GUS");
        guest.Do({"hold <Keyboard>/" + key + " 1"});
        std::this_thread::sleep_for(std::chrono::seconds(2));
        guest.Do({"hold <Keyboard>/" + key + " 0"});
        return guest.Ask("where GUS") != before;
    };
    Peer guest;
    guest.Join(deployment.port);
    guest.Do({"name GUS"});
    // If the guest did not move here, the place noted next would be where it started and not the
    // foot of the wall.
    ASSERT_TRUE(walk(guest, "w"));
    const std::string againstTheWall = guest.Ask("where GUS");
    guest.Do({"leave"});
    // The host must have seen the guest go, or the later wait for both names could be met by the
    // old connection.
    host.Await("players", "HAL");
    guest.Join(deployment.port);
    guest.Do({"name GUS"});
    host.Await("players", "GUS,HAL");
    EXPECT_EQ(guest.Ask("where GUS"), againstTheWall);
    // Stepping back and walking up again must end in the same cell, which shows that the guest can
    // move and that the wall still stops it.
    EXPECT_TRUE(walk(guest, "s"));
    EXPECT_TRUE(walk(guest, "w"));
    EXPECT_EQ(guest.Ask("where GUS"), againstTheWall);
}

TEST_F(Multiplayer, AToneAtOneMicrophoneIsHeardByTheOtherPlayerUntilItIsMuted) {
    const TemporaryFolder folder;
    std::vector<int16_t> second(48000);
    for (size_t i = 0; i < second.size(); ++i) {
        // One second holds 440 whole waves, so copies of it join without a jump. The peak of 12000
        // stays well within the 32767 that int16_t can hold.
        second[i] = static_cast<int16_t>(12000 * std::sin(2 * std::numbers::pi * 440 * static_cast<double>(i) / 48000));
    }
    std::ofstream tone(folder / "tone.raw", std::ios::binary);
    for (int seconds = 0; seconds < 120; ++seconds) {
        // Each second takes 48000 * 2 = 96000 bytes, and 120 of them make 11520000. The stream is
        // still open when the guest reads the file, so the data must be flushed.
        tone.write(reinterpret_cast<const char*>(second.data()), std::ssize(second) * 2).flush();
    }

    Peer host({.arguments = {"-listen"}});
    // SDL's disk driver takes the microphone's sound from this file instead of from a device.
    Peer guest({.environment = {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILEIN", folder / "tone.raw"}}});
    host.HostWorld();
    guest.Do({"microphone off"});
    guest.Join(deployment.port);
    EXPECT_EQ(guest.Ask("recording"), "false");
    EXPECT_THAT(host.Log(), HasSubstr("[connId=1] connected"));

    guest.Do({"microphone on"});
    host.Await("heard 440", "tone");
    // The 1 is the guest's connection, as in the log line checked above. The same command given
    // again lifts the mute.
    host.Do({"escape", "click Players", "mute 1"});
    host.Await("heard 440", "silence");
    host.Do({"mute 1"});
    host.Await("heard 440", "tone");
    guest.Do({"microphone off"});
    guest.Await("recording", "false");
    host.Await("heard 440", "silence");
}

/// Two homes, each behind a masquerading router that drops what nobody inside has asked for, and between them the
/// internet at 198.51.100.1. All of it lives in namespaces that end with this shell.
constexpr const char* kTwoHomes = R"(set -e
PATH=$PATH:/usr/sbin:/sbin
mount -t tmpfs none /run
ip link set lo up
ip link add internet type bridge
ip address add 198.51.100.1/24 dev internet
ip link set internet up
for n in 1 2; do
    ip netns add router$n
    ip netns add home$n
    ip link add line$n type veth peer name wan netns router$n
    ip link set line$n master internet up
    ip -n router$n link add lan type veth peer name eth netns home$n
    ip -n router$n address add 198.51.100.1$n/24 dev wan
    ip -n router$n address add 192.168.$n.1/24 dev lan
    ip -n router$n link set wan up
    ip -n router$n link set lan up
    ip -n home$n address add 192.168.$n.2/24 dev eth
    ip -n home$n link set eth up
    ip -n home$n route add default via 192.168.$n.1
    ip netns exec router$n sh -c 'echo 1 >/proc/sys/net/ipv4/ip_forward'
    ip netns exec router$n nft 'table ip router {
        chain out { type nat hook postrouting priority srcnat; oifname wan masquerade; }
        chain in { type filter hook input priority filter; iifname wan drop; }
        chain through { type filter hook forward priority filter; iifname wan ct state != established drop; }
    }'
done
echo ready
read -r)";

// Both routers drop what was not asked for from inside, so the guest gets in only if each side
// sends outwards and thereby opens the way for the other. The master server stands between them,
// which is why this test does not use the fixture and its master on loopback.
TEST(NatTraversal, AnInviteCodeJoinsTwoPlayersBehindTheirOwnRouters) {
    // The script ends by waiting for input, which keeps the shell and its namespaces alive while
    // the test runs.
    ChildProcess network({"unshare", "--map-root-user", "--net", "--mount", "bash", "-c", kTwoHomes});
    if (!network.WaitForOutput("ready")) {
        GTEST_SKIP() << "Network namespaces cannot be made here: " << network.Output();
    }
    const auto inside = [&](std::vector<std::string> command) {
        // Puts the command into the namespaces of that shell. The mount namespace is needed too,
        // since ip finds home1 and home2 by name under the /run that the script mounted.
        command.insert(command.begin(), {"nsenter", "--target", std::to_string(network.Id()), "--user", "--net",
                                         "--mount", "--preserve-credentials"});
        return command;
    };
    const auto atHome = [&](const char* home) {
        return Peer({.environment = {{"BRICKVALE_MASTER", "198.51.100.1:7770"}},
                     .launcher = inside({"ip", "netns", "exec", home})});
    };
    ChildProcess master(inside({ChildProcess::Built("brickvale-master")}));
    ASSERT_TRUE(master.WaitForOutput("Listening"));
    Peer host = atHome("home1");
    Peer guest = atHome("home2");

    host.HostWorld();
    host.Await("registered", "true");
    guest.JoinByCode(host.Ask("code"));
    guest.Await("state", "game");
    EXPECT_THAT(guest.Log(), HasSubstr("Connecting to : kcp://198.51.100.11:"));
    guest.Do({"name Far"});
    host.Await("players", "Far,Undefined");
}

} // namespace
