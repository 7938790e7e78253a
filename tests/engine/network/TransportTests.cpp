/*
 * Tests the UDP transport without real sockets or real time. A Link holds one server and one
 * client on a SimulatedNetwork, and its callbacks record what arrives and what happens to
 * connections. Time moves when RunUntil steps the network's clock or a test changes it directly.
 * The tests set the link's conditions, send, run for some simulated seconds and compare the
 * records.
 */
#include "engine/network/transport/UdpClient.h"
#include "engine/network/transport/UdpServer.h"
#include "support/network/SimulatedNetwork.h"

#include <gmock/gmock.h>

using namespace Engine;
using namespace Testing;
using testing::ElementsAre;

namespace {

const Endpoint kServer = SimulatedNetwork::Address(1);
const Endpoint kClient = SimulatedNetwork::Address(2);
constexpr double kFrame = 1.0 / 30.0;

// The callbacks capture this, so a Link must stay where it was built. The network is declared
// first because both ends use sockets opened on it and are destroyed before it.
struct Link {
    SimulatedNetwork network;
    UdpServer server;
    UdpClient client;
    std::vector<Bytes> atServer;
    std::vector<Bytes> atClient;
    std::vector<std::string> events;

    Link() {
        server.callbacks.connected = [this](ConnectionId id, auto) { events.push_back(fmt::format("{} came", id)); };
        server.callbacks.disconnected = [this](ConnectionId id) { events.push_back(fmt::format("{} left", id)); };
        server.callbacks.received = [this](auto, ByteSpan packet, auto) { atServer.push_back(ToBytes(packet)); };
        client.callbacks.received = [this](ByteSpan packet, auto) { atClient.push_back(ToBytes(packet)); };
        client.callbacks.failed = [this](auto, const std::string& reason) { events.push_back(reason); };
        server.Start(network.Open(kServer));
    }

    // Opens a fresh socket on the same client address at every call, so a second call looks like a
    // client that has restarted. It waits at most ten simulated seconds.
    bool Connect() {
        client.UseSocket(network.Open(kClient));
        client.Connect(kServer.address.ToString(), kServer.port);
        return RunUntil([&] { return client.IsConnected(); }, 10);
    }

    void Pump(auto& end) {
        // Receiving comes first, so that answers to what has just arrived can leave in the same
        // frame.
        end.Receive(network.now);
        end.Flush(network.now);
    }

    bool RunUntil(const std::function<bool()>& done, double seconds) {
        // The condition is checked before each frame and once more after the loop, so a result
        // reached in the very last frame still counts.
        for (const double end = network.now + seconds; network.now < end && !done(); network.now += kFrame) {
            Pump(server);
            Pump(client);
        }
        return done();
    }

    void Run(double seconds) {
        RunUntil([] { return false; }, seconds);
    }
};

TEST(Transport, EveryReliablePacketArrivesOnceAndInOrderWhateverTheLink) {
    const LinkConditions table[] = {
        {},
        {.loss = 0.05, .delay = 0.05},
        {.duplicates = 0.25, .delay = 0.02, .jitter = 0.2},
        {.delay = 0.03, .bytesPerSecond = 100'000},
        {.loss = 0.3, .delay = 0.01},
        {.loss = 0.3, .duplicates = 0.25, .delay = 0.7, .jitter = 0.3},
    };
    for (const LinkConditions& conditions : table) {
        SCOPED_TRACE(&conditions - table);
        Link link;
        link.network.conditions = conditions;
        link.network.tap = [](auto, auto, ByteSpan data) { ASSERT_TRUE(data.size() <= 1200 && data[0] != 0xFF); };
        ASSERT_TRUE(link.Connect());

        std::vector<Bytes> sent;
        for (uint32_t i = 1; i <= 3000; ++i) {
            // Sizes run from 1 up to the largest packet, then wrap to 0, so empty packets are
            // covered too. The index seeds the content, which makes a swapped or repeated packet
            // visible.
            sent.push_back(PatternBytes(i % (UdpProtocol::kMaxPacketSize + 1), i));
            link.client.Send(sent.back(), Channel::Reliable);
            link.server.Send(1, sent.back(), Channel::Reliable);
        }
        link.RunUntil([&] { return link.atServer.size() + link.atClient.size() >= 2 * sent.size(); }, 900);
        // Keeps running after everything has arrived, so that a late duplicate would still be
        // recorded and spoil the comparison.
        link.Run(5);
        EXPECT_TRUE(link.atServer == sent && link.atClient == sent);
        EXPECT_THAT(link.events, ElementsAre("1 came"));
    }
}

TEST(Transport, ASlowLinkIsFilledButNotFlooded) {
    Link link;
    // In 12 seconds this link carries 12 MB. 8000 packets of at most 1200 bytes make 9.6 MB, so
    // the sender has to keep the link mostly busy to finish in time.
    link.network.conditions = {.delay = 0.04, .bytesPerSecond = 1'000'000};
    ASSERT_TRUE(link.Connect());
    int datagrams = 0;
    // Counts what the server puts on the wire. The bound of 8800 leaves a tenth on top of the 8000
    // packets for resending and everything else.
    link.network.tap = [&](const Endpoint& from, auto, auto) { datagrams += from == kServer; };
    const Bytes packet(UdpProtocol::kMaxPacketSize);
    for (int i = 0; i < 8000; ++i) {
        link.server.Send(1, packet, Channel::Reliable);
    }
    EXPECT_TRUE(link.RunUntil([&] { return link.atClient.size() == 8000; }, 12));
    EXPECT_LT(datagrams, 8800);
}

TEST(Transport, ReplayedAndForgedDatagramsChangeNothing) {
    Link link;
    std::vector<Bytes> recorded;
    link.network.tap = [&](const Endpoint& from, auto, ByteSpan data) {
        if (from == kClient) {
            recorded.push_back(ToBytes(data));
        }
    };
    ASSERT_TRUE(link.Connect());
    link.client.Send(Bytes{1}, Channel::Unreliable);
    link.client.Send(Bytes{2}, Channel::Reliable);
    link.Run(1);
    // The replayed datagrams bear the client's address as well, and with the tap in place they
    // would be recorded again.
    link.network.tap = {};
    const auto replayFrom = [&](const Endpoint& sender) {
        for (const Bytes& datagram : recorded) {
            link.network.Send(sender, kServer, datagram);
        }
        link.Run(1);
    };

    replayFrom(kClient);
    // The same host on another port: the recorded opening of the connection must not bring a
    // second one to life.
    replayFrom(SimulatedNetwork::Address(2, 7778));
    // A close from the client's own address, but with a made-up number, must not end the
    // connection.
    link.network.Send(kClient, kServer, UdpProtocol::BeginDatagram(UdpProtocol::Kind::Close, 12345).Written());
    link.Run(1);
    EXPECT_THAT(link.events, ElementsAre("1 came"));

    link.client.Disconnect();
    link.Run(1);
    // The recording contains the datagrams that opened the connection, and replaying them after it
    // has ended must not produce a "2 came".
    replayFrom(kClient);
    EXPECT_THAT(link.atServer, ElementsAre(Bytes{1}, Bytes{2}));
    EXPECT_THAT(link.events, ElementsAre("1 came", "1 left"));
}

TEST(Transport, IdlenessAndStallsKeepAConnectionButSilenceEndsIt) {
    Link link;
    ASSERT_TRUE(link.Connect());
    // Three times as long as the silence that ends a connection below, so an idle connection must
    // keep itself alive.
    link.Run(60);
    link.network.conditions.delay = 0.1;
    link.network.TakeAll(kServer);
    // The clock jumps by 300 seconds with neither end running, as when a whole process is held up.
    // What was waiting for the server has been taken away, so it wakes up to an empty queue.
    link.network.now += 300;
    link.Run(1);
    EXPECT_THAT(link.events, ElementsAre("1 came"));

    link.network.conditions.loss = 1;
    // The limit lies between 19 and 21 seconds of silence. Both ends then notice for themselves,
    // in either order.
    link.Run(19);
    EXPECT_TRUE(link.client.IsConnected());
    link.Run(2);
    EXPECT_THAT(link.events, testing::UnorderedElementsAre("1 came", "1 left", "The server has stopped answering"));
}

TEST(Transport, AClientThatStartsAgainOnItsPortReplacesItsOldConnection) {
    Link link;
    ASSERT_TRUE(link.Connect());
    // Everything is lost while the client disconnects, so the server still holds connection 1 when
    // the same address asks again. It must report the old one as left before the new one comes.
    link.network.conditions.loss = 1;
    link.client.Disconnect();
    link.network.conditions.loss = 0;
    ASSERT_TRUE(link.Connect());
    EXPECT_THAT(link.events, ElementsAre("1 came", "1 left", "2 came"));
}

TEST(Transport, WhatWasSentRightBeforeAConnectionEndsStillArrivesOverAPoorLink) {
    enum class End { ClientLeaves, ServerDisconnects, ServerStops };
    const LinkConditions links[] = {{.loss = 0.2, .delay = 0.05, .jitter = 0.02}, {.loss = 0.05, .delay = 0.15}};
    for (const End end : {End::ClientLeaves, End::ServerDisconnects, End::ServerStops}) {
        for (const LinkConditions& conditions : links) {
            SCOPED_TRACE(fmt::format("end {}, link {}", static_cast<int>(end), &conditions - links));
            Link link;
            link.network.conditions = conditions;
            ASSERT_TRUE(link.Connect());
            link.Run(1);
            // Drops the "1 came", so that the checks below see only what the ending causes.
            link.events.clear();

            std::vector<Bytes> sent;
            for (uint32_t i = 1; i <= 200; ++i) {
                sent.push_back(PatternBytes(i * 37 % (UdpProtocol::kMaxPacketSize + 1), i));
                end == End::ClientLeaves ? link.client.Send(sent.back(), Channel::Reliable)
                                         : link.server.Send(1, sent.back(), Channel::Reliable);
            }
            switch (end) {
            case End::ClientLeaves:
                link.client.Disconnect();
                // The client stops being active at once, while IsLeaving stays true until its last
                // packets are delivered or given up.
                EXPECT_FALSE(link.client.IsActive());
                break;
            case End::ServerDisconnects:
                link.server.Disconnect(1);
                // Reported during the call itself, before the remaining packets have been
                // delivered.
                EXPECT_THAT(link.events, ElementsAre("1 left"));
                break;
            case End::ServerStops:
                link.server.Stop();
                EXPECT_FALSE(link.server.IsActive());
                // The socket is no longer offered after Stop, even though the server may still be
                // leaving.
                EXPECT_EQ(link.server.NativeSocket(), nullptr);
                break;
            }
            link.RunUntil([&] { return !link.client.IsLeaving() && !link.server.IsLeaving(); }, 3);
            EXPECT_FALSE(link.client.IsLeaving() || link.server.IsLeaving());
            EXPECT_TRUE((end == End::ClientLeaves ? link.atServer : link.atClient) == sent);
            // Then the notice, which ends the other side too.
            link.Run(0.5);
            EXPECT_FALSE(link.client.IsActive());
            // Stopping the server reports no disconnections. The client's failure callback stays
            // silent as well, since being told of the end is not a failure.
            EXPECT_EQ(link.events,
                      end == End::ServerStops ? std::vector<std::string>{} : std::vector<std::string>{"1 left"});
        }
    }
}

TEST(Transport, AnEndedConnectionGivesUpSoonOnAPeerThatHasGone) {
    for (const bool serverEnds : {false, true}) {
        SCOPED_TRACE(serverEnds);
        Link link;
        ASSERT_TRUE(link.Connect());
        // With all datagrams lost, the queued packets can never be acknowledged, so only a time
        // limit can finish the leaving.
        link.network.conditions.loss = 1;
        for (int i = 0; i < 100; ++i) {
            link.client.Send(Bytes(1000), Channel::Reliable);
            link.server.Send(1, Bytes(1000), Channel::Reliable);
        }
        serverEnds ? link.server.Stop() : link.client.Disconnect();
        EXPECT_TRUE(link.client.IsLeaving() || link.server.IsLeaving());
        const double start = link.network.now;
        link.RunUntil([&] { return !link.client.IsLeaving() && !link.server.IsLeaving(); }, 10);
        // A limit of 3 seconds, with 0.1 for three frames of 1/30 second.
        EXPECT_LE(link.network.now - start, 3.1);
    }
}

TEST(Transport, AFullOrAbsentServerIsReported) {
    Link link;
    // No connection fits, so even the first client is turned away, with an answer. After Stop
    // there is no answer at all, and the client reports that differently.
    link.server.settings.maxConnections = 0;
    EXPECT_FALSE(link.Connect());
    link.server.Stop();
    EXPECT_FALSE(link.Connect());
    EXPECT_THAT(link.events, ElementsAre("The server is full", "No answer from 10.0.0.1:7777"));
}

TEST(Endpoint, ParsesWhatItPrintsAndNothingElse) {
    for (const char* text : {"203.0.113.7:80", "[2001:db8::1]:65535"}) {
        // The default Endpoint stands in when parsing fails, so the test reports a mismatch
        // instead of reading an empty optional.
        EXPECT_EQ(Endpoint::Parse(text).value_or(Endpoint()).ToString(), text);
    }
    // The bad inputs include a number just past the range (port 65536), a missing port, a host
    // name and trailing characters. Parse must use up the whole text.
    for (const char* text : {"", "1.2.3.4", "1.2.3.300:1", "1.2.3.4:65536", "1.2.3.4:", "localhost:1", "1.2.3.4:1x"}) {
        EXPECT_FALSE(Endpoint::Parse(text)) << text;
    }
}

} // namespace
