#include "net/transport/Cloakwire.h"
#include "net/transport/CloakwireTools.h"
#include "net/transport/KVKcpTransport.h"
#include "net/transport/KVSocket.h"
#include "support/EngineTest.h"
#include "support/FreePort.h"
#include "support/network/SampleSession.h"

#include <gmock/gmock.h>

using namespace Brickvale;
using namespace Engine;
using namespace Testing;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

const Bytes kPing{0xFF, 2, 0};

class SharedSocket : public EngineTest {
protected:
    const Endpoint hostAddress{IpAddress::Loopback(), FreePort()};
    std::vector<Bytes> diverted;
    Endpoint lastSender;
    KVKcpTransport& host = AddTransport();
    KVKcpTransport& joiner = AddTransport();

    KVKcpTransport& AddTransport() {
        Node& node =
            root.AddChild("Transport", [](Node& own) { own.AddComponent<KVKcpTransport>().supportNATPunch = true; });
        KVKcpTransport& transport = *node.GetComponent<KVKcpTransport>();
        transport.port = hostAddress.port;
        transport.SetNatPunchCallback([this](ByteSpan datagram, const Endpoint& sender) {
            diverted.push_back(ToBytes(datagram));
            lastSender = sender;
        });
        return transport;
    }

    bool PumpUntil(const std::function<bool()>& done) {
        return StepUntil([&] {
            host.ServerEarlyUpdate();
            joiner.ClientEarlyUpdate();
            return done();
        });
    }
};

TEST_F(SharedSocket, TheGameConnectsFromThePortThatThePunchUsed) {
    EXPECT_EQ(joiner.SendMessage(kPing, hostAddress), -1);
    host.Client().EnsureStarted();
    host.ServerStart(4);
    joiner.Client().EnsureStarted();
    EXPECT_EQ(joiner.SendMessage(kPing, hostAddress), 3);
    ASSERT_TRUE(PumpUntil([&] { return !diverted.empty(); }));
    const Endpoint punched = lastSender;

    host.SendMessage(kPing, punched);
    joiner.Client().EnsureStarted();
    ASSERT_TRUE(StepUntil([&] { return joiner.Client().ReceivePunchLoop(), diverted.size() == 2; }));
    EXPECT_EQ(lastSender, hostAddress);

    joiner.ClientConnect({"kcp", "127.0.0.1"});
    ASSERT_TRUE(PumpUntil([&] { return joiner.ClientConnected(); }));
    EXPECT_EQ(host.Server().ClientEndpoint(1), punched);
    EXPECT_TRUE(joiner.Client().natPunchStop);
    joiner.ClientDisconnect();
    EXPECT_FALSE(joiner.Client().natPunchStop);
}

TEST_F(SharedSocket, PunchDatagramsComeAtTheirOwnSizeAndDoNotEndTheReceivePass) {
    SimulatedNetwork network;
    const Endpoint server = SimulatedNetwork::Address(1);
    host.Server().Start(network.Open(server));
    for (const Bytes& datagram : {Bytes(100, 0xFF), kPing, Bytes{1, 2, 3}, Bytes{}, Bytes{0xFF}}) {
        network.Send(SimulatedNetwork::Address(2), server, datagram);
    }
    host.ServerEarlyUpdate();
    EXPECT_THAT(diverted, ElementsAre(Bytes(100, 0xFF), kPing, Bytes{0xFF}));
    host.ServerStop();
}

class Cloaked : public EngineTest {
protected:
    const uint16_t port = FreePort();
    SamplePeer& host = AddPeer("open sesame");

    SamplePeer& AddPeer(const std::string& key) {
        SamplePeer& peer = SamplePeer::Create(root);
        peer.udp->port = port;
        peer.GetNode().AddChild("Cloakwire", [&](Node& node) {
            auto& cloak = node.AddComponent<Cloakwire>();
            cloak.communicationTransport = peer.udp;
            cloak.key = key;
            peer.transport = cloak;
        });
        return peer;
    }

    SamplePeer& Join(const std::string& key) {
        SamplePeer& guest = AddPeer(key);
        guest.StartClient({"kcp", "127.0.0.1"});
        EXPECT_TRUE(StepUntil([&] { return guest.Client().IsConnected() && host.Server().Connections().size() == 2; }));
        return guest;
    }

    void SetUp() override { host.StartHost(); }
};

TEST_F(Cloaked, ASessionRunsThroughItAlsoAfterAReconnect) {
    SamplePeer& guest = Join("open sesame");
    guest.Stop();
    guest.StartClient({"kcp", "127.0.0.1"});
    ASSERT_TRUE(StepUntil([&] { return guest.PawnCount() == 2; }));
    host.Server().SendToAll(BlobMessage{PatternBytes(100'000)});
    ASSERT_TRUE(StepUntil([&] { return !guest.blobs.empty(); }));
    EXPECT_EQ(guest.blobs[0], PatternBytes(100'000));
    EXPECT_THAT(log.Problems(), IsEmpty());
}

TEST_F(Cloaked, FramesHaveTheirLayoutAndABadOneIsOnlyDropped) {
    SamplePeer& guest = Join("open sesame");
    Step(5);
    guest.udp->ClientSend(Bytes{2, 200, 0, 0, 0, 1}, Channel::Reliable);
    guest.Client().Send(BlobMessage{{7}});
    ASSERT_TRUE(StepUntil([&] { return !host.blobs.empty(); }));
    EXPECT_EQ(log.Count("Error: "), 1u);

    std::optional<Bytes> frame;
    host.udp->serverCallbacks.received = [&](auto, ByteSpan bytes, Channel channel) {
        frame = channel == Channel::Reliable ? ToBytes(bytes) : frame;
    };
    guest.transport->ClientSend(Bytes(100), Channel::Reliable);
    ASSERT_TRUE(StepUntil([&] { return frame.has_value(); }));
    NetReader reader(*frame);
    EXPECT_EQ(frame->size(), 137u);
    EXPECT_EQ(CloakwireTools::ReadByte(reader), 2);
    EXPECT_EQ(CloakwireTools::ReadBytes(reader).size(), 112u);
    EXPECT_EQ(CloakwireTools::ReadBytes(reader).size(), 16u);
}

TEST_F(Cloaked, AnotherKeyCompletesTheHandshakeButIsNotUnderstood) {
    SamplePeer& guest = Join("open barley");
    // The frames travel through real sockets, which a busy machine may take longer to deliver than the steps last.
    EXPECT_TRUE(StepUntil([&] { return !log.Problems().empty(); }));
    StepSeconds(1);
    EXPECT_EQ(guest.PawnCount(), 0u);
}

TEST(KVSocket, AServerAnswersWhoeverItHeardLast) {
    const uint16_t port = FreePort();
    KVNetwork::KVSocket server, first, second;
    std::array<uint8_t, 16> buffer;
    server.Server("127.0.0.1", port, true);
    EXPECT_EQ(server.Receive(buffer), 0u);
    for (KVNetwork::KVSocket* client : {&first, &second}) {
        client->Client("127.0.0.1", port, false);
        client->Send(kPing);
        while (server.Receive(buffer) == 0) {
        }
    }
    server.Send(Bytes{9});
    while (second.Receive(buffer) == 0) {
    }
    EXPECT_EQ(buffer[0], 9);
    EXPECT_EQ(first.Receive(buffer), 0u);
    EXPECT_THROW(first.Server("127.0.0.1", port, false), SystemError);
    EXPECT_THROW(first.Client("nowhere", port, false), SystemError);
}

} // namespace
