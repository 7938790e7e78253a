/*
 * Plays whole multiplayer sessions and checks what every peer ends up seeing. Most tests put a
 * host and its guests in one scene and join them through a SimulatedNetwork whose clock advances
 * with the app's frames, so loss and delay need no real waiting. A change or call made on one peer
 * shows on the others only after enough steps. The later tests use real UDP sockets on this
 * machine, and the last one puts its guests in separate processes.
 */
#include "engine/network/LanDiscovery.h"
#include "engine/network/NetworkTransform.h"
#include "engine/network/socket/UdpSocket.h"
#include "support/ChildProcess.h"
#include "support/EngineTest.h"
#include "support/FreePort.h"
#include "support/network/SampleSession.h"

#include <gmock/gmock.h>

#include <csignal>

using namespace Engine;
using namespace Testing;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// A base class listed before EngineTest, so that the network is built before the app and destroyed
// after it, and the peers never outlive the network they use.
struct WithNetwork {
    SimulatedNetwork network;
};

class Session : public WithNetwork, public EngineTest {
protected:
    SamplePeer& host = SamplePeer::Create(root);
    uint8_t lastAddress = 1;

    void SetUp() override {
        // Without this the simulated clock would stand still, and delayed packets would not
        // arrive.
        app.FrameStarted.Subscribe(host, [this] { network.now += frameSeconds; });
        host.HostOn(network, 1);
    }

    // Gives the guest the next free address, starting at 2 since the host has 1, and returns once
    // its pawn exists and half a second has passed for the other peers to catch up. It uses EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    SamplePeer& Join() {
        SamplePeer& guest = SamplePeer::Create(root);
        guest.JoinOn(network, ++lastAddress, 1);
        EXPECT_TRUE(StepUntil([&] { return guest.OwnPawn() != nullptr; }));
        StepSeconds(0.5f);
        return guest;
    }
};

TEST_F(Session, AHostGetsReadyOnlyAfterItHasStartedAndHasOnePlayer) {
    EXPECT_THAT(host.events, ElementsAre("host started"));
    Step(2);
    host.Client().AddPlayer();
    Step(2);
    ASSERT_EQ(host.PawnCount(), 1u);
    EXPECT_EQ(host.OwnPawn()->GetNode().name, "Pawn [connId=0]");
    EXPECT_TRUE(host.OwnPawn()->localWhenCreated);

    EXPECT_TRUE(host.Stop());
    // Stopping twice is harmless: the second call reports false and adds no events.
    EXPECT_FALSE(host.Stop());
    EXPECT_THAT(host.events, ElementsAre("host started", "ready", "client left", "host stopped"));
    EXPECT_EQ(host.PawnCount(), 0u);
}

TEST_F(Session, ALateJoinerIsGivenEverythingBeforeItsObjectsAreCreated) {
    SamplePeer& early = Join();
    early.OwnPawn()->nickname = "Ann";
    early.OwnPawn()->CmdAddScore(7);
    host.clock->score = 1200;
    const Node* crate = host.Server().Spawn(0, {1, 2, 3}, {});
    StepSeconds(0.5f);

    SamplePeer& late = Join();
    // The pawns are the host's, the early guest's, the crate and the late guest's own.
    EXPECT_EQ(late.PawnCount(), 4u);
    EXPECT_TRUE(late.OwnPawn()->localWhenCreated);
    const Pawn& ann = *late.FindPawn(early.OwnPawn()->GetNetId());
    EXPECT_FALSE(ann.localWhenCreated);
    EXPECT_EQ(ann.nickname.Get(), "Ann");
    // The score recorded at creation is already 7, so the state arrived along with the object and
    // not in a later update.
    EXPECT_EQ(ann.scoreWhenCreated, 7);
    EXPECT_EQ(late.clock->score, 1200);
    EXPECT_EQ(late.FindPawn(crate->GetComponent<Pawn>()->GetNetId())->GetNode().Position(), Vector3(1, 2, 3));
    EXPECT_THAT(log.Problems(), IsEmpty());
}

TEST_F(Session, ChangesAndCallsReachEveryPeerOnce) {
    // Set before the guests join, so that joining also has to get through the poor link.
    network.conditions = {.loss = 0.2, .duplicates = 0.2, .delay = 0.03, .jitter = 0.03};
    SamplePeer& ann = Join();
    SamplePeer& bo = Join();
    const NetId id = ann.OwnPawn()->GetNetId();
    ann.OwnPawn()->nickname = "Ann";
    ann.OwnPawn()->CmdAddScore(3);
    host.FindPawn(id)->RpcAnnounce("hello");
    StepSeconds(5);

    for (SamplePeer* peer : {&host, &ann, &bo}) {
        EXPECT_EQ(peer->FindPawn(id)->nickname.Get(), "Ann");
        // A command run twice because of a duplicate packet would give 6. In the same way, the
        // announcement must be heard once.
        EXPECT_EQ(peer->FindPawn(id)->score, 3);
        EXPECT_THAT(peer->FindPawn(id)->heard, ElementsAre("hello"));
    }
    // Assigning the value a field already has must not mark it as changed, or it would be sent
    // again for nothing.
    host.FindPawn(id)->score = 3;
    EXPECT_EQ(host.FindPawn(id)->DirtyMask(), 0u);
}

TEST_F(Session, NobodyCommandsOrChangesWhatTheyDoNotOwn) {
    SamplePeer& ann = Join();
    SamplePeer& bo = Join();
    const NetId id = ann.OwnPawn()->GetNetId();
    // Bo stays connected after these attempts: they are ignored, and he still receives Ann's
    // change below.
    bo.Client().Send(CallMessage{.netId = id, .arguments = {2}});
    bo.Client().Send(StateMessage{id, {0, 3, 0x2, 1, 'X'}});
    // Bo owns this pawn, but the score is the server's to change, so the 99 stays on his side.
    bo.OwnPawn()->score = 99;
    StepSeconds(1);
    EXPECT_EQ(host.FindPawn(id)->score, 0);
    EXPECT_EQ(host.FindPawn(id)->nickname.Get(), "nobody");
    EXPECT_EQ(host.FindPawn(bo.OwnPawn()->GetNetId())->score, 0);

    // The same bytes that were ignored when Bo sent them take effect when the owner does, so it
    // was ownership that stopped them and not their format.
    ann.Client().Send(StateMessage{id, {0, 3, 0x2, 1, 'X'}});
    StepSeconds(1);
    EXPECT_EQ(bo.FindPawn(id)->nickname.Get(), "X");
}

TEST_F(Session, ABadMessageEndsOnlyThatConnectionWithOneLine) {
    SamplePeer& honest = Join();
    // They all aim at the sender's own pawn, so lack of ownership cannot be the reason for ending
    // the connection.
    const std::function<void(NetworkClient&, NetId)> offences[] = {
        [](NetworkClient& client, NetId own) {
            client.Send(StateMessage{own, {0, 2, 0x1, 8}});
        },
        [](NetworkClient& client, NetId own) {
            client.Send(CallMessage{own, 0, 1, {1, 'x'}});
        },
        [](NetworkClient& client, NetId own) {
            client.Send(CallMessage{own, 9, 0, {}});
        },
        [](NetworkClient& client, NetId own) {
            client.Send(CallMessage{own, 0, 0, {}});
        },
        [](NetworkClient& client, NetId own) { client.Send(DespawnMessage{own}); },
    };
    for (const auto& offend : offences) {
        SamplePeer& rogue = Join();
        // Cleared after joining, so that the count below covers the offence alone.
        log.Clear();
        offend(rogue.Client(), rogue.OwnPawn()->GetNetId());
        // The second copy must go unprocessed once the first has ended the connection, or there
        // would be a second line in the log.
        offend(rogue.Client(), rogue.OwnPawn()->GetNetId());
        StepSeconds(0.5f);
        EXPECT_THAT(rogue.events, ElementsAre("disconnected"));
        EXPECT_EQ(log.Problems().size(), 1u);
        EXPECT_EQ(honest.PawnCount(), 2u);
    }
}

TEST_F(Session, AClientThatFloodsTheServerIsDropped) {
    SamplePeer& honest = Join();
    SamplePeer& rogue = Join();
    log.Clear();
    // Queued without a step in between, so the server meets them as one burst. It is the amount
    // that gets the client dropped.
    for (int i = 0; i < 200'000; ++i) {
        rogue.Client().Send(ReadyMessage{});
    }
    StepSeconds(3.0f);
    EXPECT_THAT(rogue.events, ElementsAre("disconnected"));
    EXPECT_EQ(log.Problems().size(), 1u);
    EXPECT_EQ(honest.PawnCount(), 2u);
}

TEST_F(Session, ALeaverTakesItsObjectsAlongAndCanComeBack) {
    SamplePeer& ann = Join();
    SamplePeer& bo = Join();
    NetworkConnection* owner = host.FindPawn(ann.OwnPawn()->GetNetId())->OwnerConnection();
    // Spawn returns null once the owner has reached its limit, and that ends the loop.
    while (host.Server().Spawn(0, {}, {}, owner)) {
    }
    EXPECT_EQ(host.Server().Spawn(1, {}, {}), nullptr);
    StepSeconds(1);
    // Ann's own pawn counts towards her limit, so the two extra pawns are the host's and Bo's.
    EXPECT_EQ(bo.PawnCount(), NetworkServer::kMostObjectsPerOwner + 2);

    // Sent just before Stop, and it must still reach the host.
    ann.Client().Send(BlobMessage{{42}});
    ann.Stop();
    EXPECT_EQ(ann.PawnCount(), 0u);
    // The clock is switched off rather than destroyed, so that the same object can be switched on
    // again when Ann comes back.
    EXPECT_FALSE(ann.clock->GetNode().IsActive());
    StepSeconds(1);
    EXPECT_EQ(bo.PawnCount(), 2u);
    EXPECT_THAT(host.blobs, ElementsAre(Bytes{42}));

    // Address 2 is the one Ann had before, as the first guest to join.
    ann.JoinOn(network, 2, 1);
    StepSeconds(1);
    EXPECT_EQ(ann.PawnCount(), 3u);
    EXPECT_TRUE(ann.clock->GetNode().IsActive());
}

TEST_F(Session, AGuestThatLeavesOverALossyLinkRightAfterABurstLosesNothing) {
    SamplePeer& guest = Join();
    network.conditions = {.loss = 0.2, .delay = 0.05, .jitter = 0.02};
    std::vector<Bytes> blobs;
    for (uint32_t i = 1; i <= 100; ++i) {
        // The index seeds the pattern, so a lost, repeated or swapped blob would show in the
        // comparison.
        blobs.push_back(PatternBytes(1500, i));
        guest.Client().Send(BlobMessage{blobs.back()});
    }
    guest.Stop();
    EXPECT_THAT(guest.events, testing::Contains("disconnected"));
    ASSERT_TRUE(StepUntil([&] { return !host.events.empty() && host.events.back() == "client left"; }));
    // Compared inside EXPECT_TRUE, so that a failure does not print 150,000 bytes.
    EXPECT_TRUE(host.blobs == blobs);
}

TEST_F(Session, AHandlerMayStopTheHost) {
    SamplePeer& guest = Join();
    int handled = 0;
    host.Server().RegisterHandler<BlobMessage>([&](NetworkConnection&, const BlobMessage&) {
        ++handled;
        // Stops the server from inside its own message dispatch. The second message must then not
        // be handled, although it was sent before the stop.
        host.Stop();
    });
    guest.Client().Send(BlobMessage{});
    guest.Client().Send(BlobMessage{});
    StepSeconds(1);
    EXPECT_EQ(handled, 1);
    EXPECT_THAT(guest.events, ElementsAre("disconnected"));
}

TEST_F(Session, ALargeMessageKeepsItsPlaceInTheStream) {
    SamplePeer& guest = Join();
    network.conditions = {.loss = 0.05, .delay = 0.05};
    // A 5 MiB message between two tiny ones: the last must wait until the large one is complete.
    // The host's own client receives the messages too.
    const std::vector<Bytes> blobs{{1}, PatternBytes(5 << 20), {2}};
    for (const Bytes& blob : blobs) {
        host.Server().SendToAll(BlobMessage{blob});
    }
    ASSERT_TRUE(StepUntil([&] { return guest.blobs.size() == 3; }));
    EXPECT_TRUE(guest.blobs == blobs && host.blobs == blobs);
}

TEST_F(Session, APeerThatStopsReadingIsDroppedBeforeItsQueueGrowsWithoutBound) {
    Join();
    // From here nothing is delivered or acknowledged, so reliable data for the guest can only pile
    // up, by one megabyte a frame.
    network.conditions.loss = 1;
    const PackedMessage megabyte = PackMessage(BlobMessage{Bytes(1 << 20)});
    for (int i = 0; i < 40; ++i) {
        host.Server().SendToObservers(megabyte, Channel::Reliable);
        Step();
    }
    // The connection that remains is the host's own.
    EXPECT_EQ(host.Server().Connections().size(), 1u);
    EXPECT_EQ(log.Count("does not keep up"), 1u);
}

TEST_F(Session, RemoteBodiesGlideOverALossyLinkAndEndWhereTheOwnerStopped) {
    SamplePeer& ann = Join();
    SamplePeer& bo = Join();
    network.conditions = {.loss = 0.05, .delay = 0.02, .jitter = 0.01};
    Node& body = ann.OwnPawn()->GetNode();
    const Node& copy = bo.FindPawn(ann.OwnPawn()->GetNetId())->GetNode();
    body.GetComponent<NetworkTransform>()->animationState = 4;
    body.SetRotation(Quaternion::FromEuler(0, 90, 0));

    int smoothFrames = 0;
    for (int frame = 0; frame < 240; ++frame) {
        body.SetPosition({static_cast<float>(frame) * 0.1f, 0, 0});
        const float before = copy.Position().x;
        Step();
        // The owner moves 0.1 a frame, and a frame counts as smooth if the copy moved between 0.05
        // and 0.15. Of the 240 frames, 39 may fail, which leaves room for the start and for lost
        // packets.
        smoothFrames += std::abs(copy.Position().x - before - 0.1f) < 0.05f;
    }
    EXPECT_GT(smoothFrames, 200);
    StepSeconds(1);
    EXPECT_EQ(copy.Position(), body.Position());
    EXPECT_LT(Angle(copy.Rotation(), body.Rotation()), 0.1f);
    EXPECT_EQ(copy.GetComponent<NetworkTransform>()->animationState, 4);
}

using Offline = EngineTest;

TEST_F(Offline, AnObjectWithoutASessionRunsItsOwnCalls) {
    Pawn& pawn = root.AddChild("Pawn").AddComponent<Pawn>();
    // With no session there is nobody to send to, so both calls take effect at once and without a
    // step.
    pawn.CmdAddScore(2);
    pawn.RpcAnnounce("alone");
    EXPECT_TRUE(pawn.HasAuthority());
    EXPECT_EQ(pawn.score, 2);
    EXPECT_THAT(pawn.heard, ElementsAre("alone"));
}

class Loopback : public EngineTest {
protected:
    // The port has to be set before StartHost, which binds it. Every call creates another host on
    // a port of its own.
    SamplePeer& Host() {
        SamplePeer& host = SamplePeer::Create(root);
        host.udp->port = FreePort();
        host.StartHost();
        return host;
    }
};

TEST_F(Loopback, ATakenPortThrowsAndLeavesTheManagerOffline) {
    SamplePeer& second = SamplePeer::Create(root);
    second.udp->port = Host().udp->port;
    EXPECT_THROW(second.StartHost(), SystemError);
    EXPECT_FALSE(second.IsNetworkActive());
}

TEST_F(Loopback, AHostIsReachedByNameAndOverIPv6ButNotByANameWithoutAddress) {
    const SamplePeer& host = Host();
    const auto joins = [&](const std::string& address) {
        SamplePeer& guest = SamplePeer::Create(root);
        guest.StartClient({"kcp", address, host.udp->port});
        // Also stops waiting when the client has given up, so a failed join does not use up all
        // the frames.
        return StepUntil([&] { return guest.OwnPawn() || !guest.IsNetworkActive(); }) && guest.OwnPawn();
    };
    EXPECT_TRUE(joins("localhost"));
    EXPECT_FALSE(joins("not a host name"));
    EXPECT_TRUE(log.Contains("Failed to resolve host: not a host name"));
    try {
        // Port 0 lets the system choose, so this fails only if the IPv6 loopback address cannot be
        // used. Skipping ends the test, which is why the IPv6 join comes last.
        UdpSocket(UdpSocket::Family::V6).Bind({*IpAddress::Parse("::1"), 0});
    } catch (const SystemError&) {
        GTEST_SKIP() << "This machine has no IPv6";
    }
    EXPECT_TRUE(joins("::1"));
}

TEST_F(Loopback, TheSearchFindsEveryHostAgainAndAgainAndItsAddressCanBeJoined) {
    const uint16_t searchPort = FreePort();
    const auto addDiscovery = [&](SamplePeer& peer) -> LanDiscovery& {
        auto& discovery = peer.GetNode().AddComponent<LanDiscovery>();
        discovery.transport = peer.transport;
        // The broadcast address of the loopback network, which keeps the search on this machine.
        discovery.broadcastAddress = {127, 255, 255, 255};
        discovery.port = searchPort;
        return discovery;
    };
    addDiscovery(Host()).AdvertiseServer();
    addDiscovery(Host()).AdvertiseServer();
    SamplePeer& guest = SamplePeer::Create(root);
    LanDiscovery& search = addDiscovery(guest);
    std::map<uint64_t, std::vector<Uri>> found;
    search.ServerFound.Subscribe(guest,
                                 [&](const ServerResponse& reply) { found[reply.serverId].push_back(reply.uri); });
    search.StartDiscovery();

    // Waits for both hosts and for three replies from one of them, which shows that the search
    // keeps asking. It gives up after 240 frames.
    ASSERT_TRUE(StepUntil([&] { return found.size() == 2 && found.begin()->second.size() == 3; }, 240));
    guest.StartClient(found.begin()->second.front());
    EXPECT_TRUE(StepUntil([&] { return guest.PawnCount() == 2; }));
}

TEST_F(Loopback, GuestsInOtherProcessesJoinPlayAndTimeOutWhenKilled) {
    SamplePeer& host = Host();
    const auto join = [&](const std::string& nickname) {
        return ChildProcess({ChildProcess::Built("network-test-peer"), std::to_string(host.udp->port), nickname});
    };
    // Slower than real time, so that a guest on a busy machine is not timed out.
    const auto pump = [&] { app.Step(0.0005f); };

    ChildProcess ann = join("Ann");
    ASSERT_TRUE(ann.WaitForOutput("pawns: nobody=0 Ann=5.", pump));
    ChildProcess bo = join("Bo");
    ASSERT_TRUE(bo.WaitForOutput("pawns: nobody=0 Ann=5 Bo=5.", pump));
    ASSERT_TRUE(ann.WaitForOutput("pawns: nobody=0 Ann=5 Bo=5.", pump));

    ann.Signal(SIGKILL);
    // A killed process says no goodbye, so Ann goes only when the host times her out. Steps eight
    // times as long bring that moment closer.
    ASSERT_TRUE(bo.WaitForOutput("pawns: nobody=0 Bo=5.", [&] { app.Step(0.004f); }));
    EXPECT_EQ(log.Count("stopped answering"), 1u);
    host.Stop();
    // The app is no longer stepped here, so Bo has to end by himself after the host's stop.
    EXPECT_EQ(bo.Wait(), 0);
}

} // namespace
