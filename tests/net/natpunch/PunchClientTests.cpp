#include "engine/network/socket/UdpSocket.h"
#include "net/natpunch/NATPunchClient.h"
#include "support/EngineTest.h"
#include "support/FreePort.h"
#include "support/LogCapture.h"
#include "support/network/SimulatedNetwork.h"

#include <gmock/gmock.h>

using namespace Engine;
using namespace KVNatPunch;
using namespace Testing;
using namespace std::string_literals;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

const Endpoint kMaster = SimulatedNetwork::Address(1);
const Endpoint kPeer = SimulatedNetwork::Address(2, 0x0102);
const std::string kIntroduction = "\11\0\0\01010.0.0.2\2\1\0\0"s;

/// Datagrams are spelled as strings, without their marker.
class PunchClient : public EngineTest {
protected:
    std::vector<std::string> sent;
    std::vector<std::string> events;
    NATPunchClient client{[this](ByteSpan datagram, const Endpoint&) {
                              sent.emplace_back(datagram.begin() + 1, datagram.end());
                              return static_cast<int>(datagram.size());
                          },
                          kMaster};

    void SetUp() override {
        client.ServerRegistered.Subscribe(client, [this](const std::string& code) { events.push_back(code); });
        client.ServerUnregistered.Subscribe(client, [this](bool late) { events.push_back(late ? "dropped" : "left"); });
        client.PunchSucceeded.Subscribe(client, [this](const Endpoint& peer) { events.push_back(peer.ToString()); });
        client.PunchStateUpdate.Subscribe(client, [this](NATPunchState own, NATPunchState peer) {
            events.push_back(ToString(own) + "/" + ToString(peer));
        });
    }

    void Deliver(const std::string& payload, const Endpoint& sender = kMaster) {
        client.ProcessMessage(WithMarker(AsBytes(payload)), sender);
    }

    NATPunchClient::RequestCallback Note() {
        return [this](bool succeeded) { events.push_back(succeeded ? "yes" : "no"); };
    }
};

TEST_F(PunchClient, RequestsHaveTheirBytes) {
    client.GetVersion();
    client.SetPublic(true);
    client.SetInfos("Hut", 2, 16);
    client.SendConnectP2PRequest("ABCdef");
    client.SendStringMessage(kPeer, "Hi");
    EXPECT_THAT(sent, ElementsAre("\0\0"s, "\5\0\0\1"s, "\6\0\3Hut\2\0\377\377\377\377\20\0"s, "\11\0\6abcdef"s,
                                  "\1\4H\0i\0"s));
    EXPECT_TRUE(log.Contains("Send SetPublic ( + True ) with : 5 bytes to : 10.0.0.1:7777"));
}

TEST_F(PunchClient, OneRequestWaitsAtATimeAndOnlyItsOwnReplyCompletesIt) {
    EXPECT_TRUE(client.RegisterHost(Note()));
    EXPECT_FALSE(client.SetPublic(true));
    Deliver("\0\0"s);
    Deliver("\3\0\6abc"s);
    EXPECT_THAT(events, IsEmpty());
    client.ServerRegistered.SubscribeOnce(client, [&](auto) { EXPECT_TRUE(client.SetInfos("Hut", 1, 2, {}, Note())); });
    Deliver("\3\0\6abcdef"s);
    Deliver("\6\0\0\0\0\0\0\0\0"s);
    EXPECT_THAT(events, ElementsAre("abcdef", "yes", "no"));

    events.clear();
    StepSeconds(3);
    client.GetHostList(Note());
    StepSeconds(4.9f);
    EXPECT_THAT(events, IsEmpty());
    StepSeconds(10);
    EXPECT_THAT(events, ElementsAre("no"));
}

TEST_F(PunchClient, ACallbackThatThrowsIsCalledAgainByTheTimeOut) {
    std::vector<bool> results;
    client.GetVersion([&](bool succeeded) {
        results.push_back(succeeded);
        throw std::runtime_error("not now");
    });
    Deliver("\0\0"s);
    StepSeconds(11);
    EXPECT_THAT(results, ElementsAre(true, false));
    EXPECT_TRUE(client.GetVersion());
}

TEST_F(PunchClient, NobodyElseSpeaksForTheMasterServer) {
    for (const std::string& payload :
         {"\2\0"s, "\3\0\6abcdef"s, "\4\0\1"s, kIntroduction, "\13"s + kIntroduction.substr(1), "\12\0\0"s}) {
        Deliver(payload, kPeer);
    }
    EXPECT_THAT(events, IsEmpty());
    EXPECT_THAT(sent, IsEmpty());
}

TEST_F(PunchClient, AStrangerAtTheGamePortWritesOnlyItsShareOfTheLogAndOnlyEscaped) {
    LogCapture log;
    Deliver("\1\4\n\0!\0"s, kPeer);
    EXPECT_TRUE(log.Contains("Received String Message : \\n! from"));
    for (int datagram = 0; datagram < 1000; ++datagram) {
        Deliver("\12\0\0"s, SimulatedNetwork::Address(3));
    }
    EXPECT_LT(log.Count("ConnectPunch"), 20u);
    client.PunchLoop();
    EXPECT_TRUE(log.Contains("Left out"));

    Deliver("\7\0\1\0\0\0\01010.0.0.9\2\1\0\0\7abc\ndef\3a\rb\0\0\0\0"s);
    EXPECT_TRUE(log.Contains("IC : abc\\ndef - ServerName :a\\rb"));
}

TEST_F(PunchClient, ASilentMasterServerEndsTheRegistrationOnce) {
    Deliver("\3\0\6abcdef"s);
    StepSeconds(15);
    Deliver("\2\0"s);
    EXPECT_THAT(sent, ElementsAre("\2\0"s));
    StepSeconds(19.9f);
    client.PunchLoop();
    EXPECT_TRUE(client.IsRegisteredServer());
    StepSeconds(0.2f);
    client.PunchLoop();
    client.PunchLoop();
    EXPECT_THAT(events, ElementsAre("abcdef", "dropped"));
}

TEST_F(PunchClient, APunchSucceedsThePassAfterBothSidesAcknowledge) {
    client.PunchSucceeded.Subscribe(client, [&](auto) { client.AbortConnect(); });
    Deliver(kIntroduction);
    client.PunchLoop();
    Deliver("\12\0\1"s, kPeer);
    Deliver(kIntroduction);
    Deliver("\12\1\0"s, kPeer);
    EXPECT_FALSE(client.PunchLoop());
    EXPECT_THAT(sent, ElementsAre("\12\0\0"s, "\12\1\1"s));
    EXPECT_THAT(events, ElementsAre("Trying/Trying", "Ack/Trying", "Ack/Ack", "10.0.0.2:258"));
}

TEST_F(PunchClient, APunchWithoutAnswerFailsAtTheTenthPass) {
    Deliver(kIntroduction);
    int passes = 1;
    while (client.PunchLoop()) {
        ++passes;
    }
    EXPECT_EQ(passes, 10);
    EXPECT_EQ(sent.size(), 10u);
    EXPECT_THAT(events, ElementsAre("Trying/Trying", "Failure/Failure"));
}

TEST_F(PunchClient, AFailingOrMissingWayToTheMasterServerIsSurvived) {
    const auto fail = [](auto, auto) -> int { throw SystemError("no route"); };
    NATPunchClient broken(fail, kMaster);
    NATPunchClient unresolved(fail, std::nullopt);
    broken.RegisterHost(Note());
    unresolved.RegisterHost(Note());
    StepSeconds(6);
    EXPECT_THAT(events, ElementsAre("no", "no"));
    EXPECT_EQ(log.Count("no route"), 1u);
}

TEST_F(PunchClient, OnItsOwnSocketItReceivesAndPunchesByItself) {
    UdpSocket master;
    master.Bind({IpAddress::Loopback(), 0});
    const Endpoint own{IpAddress::Loopback(), FreePort()};
    NATPunchClient standalone({}, master.LocalEndpoint(), own.port, true);

    NetWriter introduction = BeginPayload(NetMessage::ConnectP2P, {0, 0});
    WriteEndpoint(introduction, master.LocalEndpoint());
    master.SendTo(WithMarker(introduction.Written()), own);
    EXPECT_TRUE(StepUntil([&] { return log.Contains("Attempt : 9"); }, 150));
}

} // namespace
