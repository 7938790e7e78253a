/*
 * Checks the master server's protocol, its limits and its log, first in memory and then as a built
 * program. The Master tests run a MasterServer on a simulated network: Ask sends one request, lets
 * the server receive and returns the sender's mail, while mail to others waits until Mail is
 * called for them. Time passes there only through Update, so allowances do not refill between
 * requests and exact counts can be expected. The MasterProgram tests use real sockets and the real
 * clock, and therefore check ranges.
 */
#include "engine/network/socket/UdpSocket.h"
#include "net/natpunch/MasterServer.h"
#include "support/ChildProcess.h"
#include "support/FreePort.h"
#include "support/LogCapture.h"
#include "support/network/SimulatedNetwork.h"

#include <gmock/gmock.h>

#include <csignal>

using namespace Engine;
using namespace KVNatPunch;
using namespace Testing;
using namespace std::string_literals;
using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

const Endpoint kMaster = SimulatedNetwork::Address(1);
// The two bytes of each port differ, so a mix-up of their order would show.
const Endpoint kHost = SimulatedNetwork::Address(2, 0x0102);
const Endpoint kJoiner = SimulatedNetwork::Address(3, 0x0304);
const std::string kHostOnWire = "\01010.0.0.2\2\1\0\0"s;
const std::string kJoinerOnWire = "\01010.0.0.3\4\3\0\0"s;

/// Datagrams are spelled as strings, without their marker.
class Master : public testing::Test {
protected:
    LogCapture log;
    SimulatedNetwork network;
    // Declared after the network, whose socket it holds, so it is destroyed before it.
    MasterServer server{network.Open(kMaster)};

    std::vector<std::string> Mail(const Endpoint& receiver) {
        std::vector<std::string> payloads;
        for (const Bytes& datagram : network.TakeAll(receiver)) {
            EXPECT_TRUE(HasMarker(datagram));
            // Skips the marker byte, so that replies can be compared with the plain strings.
            payloads.emplace_back(datagram.begin() + 1, datagram.end());
        }
        return payloads;
    }

    std::vector<std::string> Ask(const Endpoint& sender, const std::string& payload) {
        network.Send(sender, kMaster, WithMarker(AsBytes(payload)));
        server.Receive();
        return Mail(sender);
    }

    std::string Register(const Endpoint& host) {
        // Without a reply, at() throws and ends the test, so Register is only for hosts that must
        // be accepted.
        const std::string reply = Ask(host, "\3\0"s).at(0);
        EXPECT_EQ(reply.substr(0, 3), "\3\0\6"s);
        EXPECT_THAT(reply.substr(3), testing::MatchesRegex("[a-z]{6}"));
        return reply.substr(3);
    }
};

TEST_F(Master, AStrangerGetsOnlyTheRepliesThatNeedNoRegistration) {
    // The first byte is the kind of message, in octal: "\11" is kind 9. A failed request for a
    // code is answered with a 1 at the end. The code that claims six letters but brings three gets
    // no answer, nor does an empty message or one of 128 bytes, which with its marker makes the
    // 129 of the log.
    const std::pair<std::string, std::vector<std::string>> table[] = {
        {"\0\0"s, {"\0\0"s}},
        {"\2\0"s, {}},
        {"\4\0"s, {}},
        {"\5\0\0\1"s, {}},
        {"\6\0"s, {"\6\0\0\0\0\0\0\0\0"s}},
        {"\7\0"s, {"\7\0\0\0\0\0"s}},
        {"\11\0\6abcdef"s, {"\11\0\1"s}},
        {"\11\0\6abc"s, {}},
        {"\12\0\0"s, {}},
        {""s, {}},
        {std::string(128, '\0'), {}},
    };
    for (const auto& [request, replies] : table) {
        EXPECT_EQ(Ask(kJoiner, request), replies) << testing::PrintToString(request);
    }
    // The text counts its length in bytes, two for each character: 4 for "Hi". The port in the log
    // is 0x0304, which is 772.
    Ask(kJoiner, "\1\4H\0i\0"s);
    EXPECT_TRUE(log.Contains("Received String Message : Hi from : 10.0.0.3:772"));
    EXPECT_TRUE(log.Contains("Message has wrong size 129"));
}

TEST_F(Master, OnlyPublicHostsAreListedWithWhatTheyPublished) {
    const std::string code = Register(kHost);
    Register(kJoiner);
    // A last byte of 1 makes the host public; with 2, as the joiner sends it next, the host stays
    // out of the list.
    EXPECT_THAT(Ask(kHost, "\5\0\0\1"s), ElementsAre("\5\0\0\1"s));
    EXPECT_THAT(Ask(kJoiner, "\5\0\0\2"s), ElementsAre("\5\0\0\2"s));
    // After the name come 2 players, the size of the picture, its single byte P and octal 20,
    // which is 16 slots.
    EXPECT_THAT(Ask(kHost, "\6\0\3Hut\2\0\1\0\0\0P\20\0"s), ElementsAre("\6\0\0\0\0\1\0\0\0\3Hut"s));

    const std::string entry = kHostOnWire + "\6" + code + "\3Hut";
    EXPECT_THAT(Ask(kJoiner, "\7\0"s), ElementsAre("\7\0\1\0\0\0"s + entry + "\2\0\20\0"s));
    // Kind 8 lists the same hosts as kind 7, but without players and slots.
    EXPECT_THAT(Ask(kJoiner, "\10\0"s), ElementsAre("\10\0\1\0\0\0"s + entry));

    // A size of -1 means that the picture has not changed, so the server keeps it; a size of 0
    // removes it.
    Ask(kHost, "\6\0\3Hut\2\0\377\377\377\377\20\0"s);
    EXPECT_EQ(server.FindHost(kHost)->serverPic, Bytes{'P'});
    Ask(kHost, "\6\0\3Hut\2\0\0\0\0\0\20\0"s);
    EXPECT_FALSE(server.FindHost(kHost)->serverPic);
}

TEST_F(Master, ALongListIsCutToWhatAClientCanRead) {
    for (uint8_t host = 100; host < 200; ++host) {
        Register(SimulatedNetwork::Address(host));
        Ask(SimulatedNetwork::Address(host), "\5\0\0\1"s);
    }
    // Address with its length, port, code with its length, name with its length, then players and
    // slots: 34 bytes. The 7 bytes taken off below are the marker, the kind and the count, so
    // (1200 - 7) / 34 gives 35 of the 100 hosts, and the datagram has 1197 bytes.
    constexpr size_t kEntrySize = 11 + 4 + 7 + 8 + 4;
    const std::string list = Ask(kJoiner, "\7\0"s).at(0);
    EXPECT_EQ(list[2], (1200 - 7) / kEntrySize);
    EXPECT_EQ(list.size(), 6 + list[2] * kEntrySize);
}

TEST_F(Master, OnlyTheNewestCodeIntroducesThePeers) {
    const std::string old = Register(kHost);
    const std::string code = Register(kHost);
    // Registering again has replaced the first code, so it counts as unknown, and the host must
    // not hear of the attempt.
    EXPECT_THAT(Ask(kJoiner, "\11\0\6"s + old), ElementsAre("\11\0\1"s));
    EXPECT_THAT(Mail(kHost), IsEmpty());

    EXPECT_THAT(Ask(kJoiner, "\11\0\6"s + code), ElementsAre("\11\0\0"s + kHostOnWire));
    // Asks the master to pass a message on to the host. The host then has two in order: the
    // introduction from the code and this relay, both with the joiner's endpoint.
    Ask(kJoiner, "\13\0"s + kHostOnWire);
    EXPECT_THAT(Mail(kHost), ElementsAre("\11\0\0"s + kJoinerOnWire, "\13\0\0"s + kJoinerOnWire));

    EXPECT_THAT(Ask(kHost, "\4\0"s), ElementsAre("\4\0\0"s));
    EXPECT_THAT(Ask(kJoiner, "\11\0\6"s + code), ElementsAre("\11\0\1"s));
}

TEST_F(Master, AHostThatDoesNotAnswerPingsIsDroppedAfterTwentySeconds) {
    Register(kHost);
    Register(kJoiner);
    // The joiner answers at every quarter of a second, the host not once. Both are pinged once a
    // second, which from 0 to 20000 ms makes 21 pings.
    for (int milliseconds = 0; milliseconds <= 20000; milliseconds += 250) {
        server.Update(milliseconds);
        Ask(kJoiner, "\2\0"s);
    }
    EXPECT_EQ(Mail(kHost), std::vector(21, "\2\0"s));
    server.Update(21000);
    // One more ping goes out, followed by the notice that the host has been dropped.
    EXPECT_THAT(Mail(kHost), ElementsAre("\2\0"s, "\4\0\1"s));

    // By now the joiner's last answer is 80 seconds old; with pings switched off, silence no
    // longer costs a host its place.
    server.noping = true;
    server.Update(100000);
    EXPECT_NE(server.FindHost(kJoiner), nullptr);
}

/// A stranger at any address, of which the sender may be forged.
Endpoint Stranger(int number, uint16_t port = 4000) {
    return {{10, 1, static_cast<uint8_t>(number / 256), static_cast<uint8_t>(number % 256)}, port};
}

TEST_F(Master, GuessesAtInviteCodesBeyondTheLimitsGoUnanswered) {
    const std::string code = Register(kHost);
    int answered = 0;
    for (int guess = 0; guess < 100; ++guess) {
        // A wrong guess draws one reply if it is answered and none if it is over the limit, so the
        // sizes add up to the number of answers.
        answered += Ask(kJoiner, "\11\0\6aaaaaa"s).size();
    }
    EXPECT_EQ(answered, 5) << "the burst of one address";
    server.Update(1000);
    // One second has given back one guess. A right code uses it up just like a wrong one, so the
    // next request stays unanswered.
    EXPECT_THAT(Ask(kJoiner, "\11\0\6"s + code), ElementsAre("\11\0\0"s + kHostOnWire));
    EXPECT_THAT(Ask(kJoiner, "\11\0\6"s + code), IsEmpty()) << "one a second";

    // Spread over many addresses, they meet the limit of all together.
    answered = 0;
    for (int stranger = 0; stranger < 400; ++stranger) {
        answered += Ask(Stranger(stranger), "\11\0\6aaaaaa"s).size();
    }
    // All addresses together have 200 at once. The second that passed has refilled what the first
    // guesses took, and the joiner's right code has since used one. Each stranger asks once and so
    // stays below its own limit.
    EXPECT_EQ(answered, 200 - 1);
}

TEST_F(Master, WhatAForgedSenderCanDrawIsBounded) {
    for (uint8_t host = 100; host < 130; ++host) {
        Register(SimulatedNetwork::Address(host));
        Ask(SimulatedNetwork::Address(host), "\5\0\0\1"s);
    }
    size_t drawn = 0;
    for (int request = 0; request < 200; ++request) {
        for (const std::string& reply : Ask(kJoiner, request % 2 ? "\7\0"s : "\10\0"s)) {
            // Counts what travels: the marker that Mail removed, and 28 bytes for the IPv4 and UDP
            // headers.
            drawn += reply.size() + 1 + 28;
        }
    }
    // The lower bound makes sure that lists were sent at all and the upper one was truly put to
    // the test.
    EXPECT_GT(drawn, 6000u);
    EXPECT_LE(drawn, 12000u);

    // The relay to any target counts against what that target draws.
    for (int stranger = 0; stranger < 200; ++stranger) {
        // Each relay comes from another sender but names the joiner as its target, so only a count
        // by receiver can stop them.
        network.Send(Stranger(stranger), kMaster, WithMarker(AsBytes("\13\0"s + kJoinerOnWire)));
        server.Receive();
        for (const std::string& relayed : Mail(kJoiner)) {
            drawn += relayed.size() + 1 + 28;
        }
    }
    EXPECT_LE(drawn, 12000u);

    // Requests beyond an address's share are not even looked at, but a host's answers to pings are not counted.
    server.Update(60000);
    Register(kHost);
    for (int ping = 0; ping < 100; ++ping) {
        Ask(kHost, "\2\0"s);
    }
    int answered = 0;
    for (int request = 0; request < 100; ++request) {
        answered += Ask(kJoiner, "\0\0"s).size() + Ask(kHost, "\0\0"s).size();
    }
    // Each address may ask 40 times at once. The host has spent one on registering, and its 100
    // ping answers cost nothing, which leaves 40 + 39 = 79.
    EXPECT_EQ(answered, 2 * 40 - 1);
}

TEST_F(Master, RegistrationsAreCappedForEachAddressAndInAll) {
    // One address with 16 ports fills its share of hosts, so port 17 has to wait until port 16
    // unregisters.
    for (uint16_t port = 1; port <= 16; ++port) {
        Register({kHost.address, port});
    }
    EXPECT_THAT(Ask({kHost.address, 17}, "\3\0"s), IsEmpty());
    EXPECT_EQ(Ask({kHost.address, 16}, "\3\0"s).size(), 1u) << "a host's new code takes the place of its old one";
    Ask({kHost.address, 16}, "\4\0"s);
    Register({kHost.address, 17});

    LogCapture quiet;
    // The strangers all have different addresses, so only the limit of 3 in all can stop them.
    MasterServer small(network.Open(SimulatedNetwork::Address(9)), {.hosts = 3});
    int registered = 0;
    for (int stranger = 0; stranger < 5; ++stranger) {
        network.Send(Stranger(stranger), SimulatedNetwork::Address(9), WithMarker(AsBytes("\3\0"s)));
        small.Receive();
        registered += Mail(Stranger(stranger)).size();
    }
    EXPECT_EQ(registered, 3);
}

TEST_F(Master, StrangersTextsAreLoggedEscapedAndOnlyUpToTheirShare) {
    Register(kHost);
    // The name is 12 bytes long (0x0c) and contains a line break, which must not start a line of
    // its own in the log. Its last byte, 0xC3, begins a UTF-8 character that never ends and is
    // shown as U+FFFD.
    Ask(kHost, "\6\0\x0cHut\n00 : Hi\xC3\2\0\xFF\xFF\xFF\xFF\20\0"s);
    EXPECT_TRUE(log.Contains("[Hut\\n00 : Hi\uFFFD] 2/16"));
    Ask(kJoiner, "\1\4\r\0\n\0"s);
    EXPECT_TRUE(log.Contains("Received String Message : \\r\\n from"));
    // The é takes two bytes, so this is a code of six bytes. The log shows the first two
    // characters whole, without cutting the é, and masks the rest.
    Ask(kJoiner, "\11\0\6ébcde"s);
    EXPECT_TRUE(log.Contains("Invite Code : éb****"));

    log.Clear();
    for (int line = 0; line < 40; ++line) {
        Ask(kJoiner, "\1\2x\0"s);
    }
    EXPECT_LT(log.Count("Received String Message"), 20u);
    // When time moves on, the log tells that lines were left out.
    server.Update(1000);
    EXPECT_TRUE(log.Contains("Left out"));
}

TEST(MasterProgram, ServesUntilItIsTerminatedAndRefusesATakenPort) {
    const Endpoint listen{IpAddress::Loopback(), FreePort()};
    const std::vector<std::string> command{ChildProcess::Built("brickvale-master"), "--listen", listen.ToString()};
    ChildProcess master(command);
    ASSERT_TRUE(master.WaitForOutput("Listening on port"));
    // A registration in raw bytes: the marker 0xFF, then kind 3. The log is enough to see that it
    // came in, so no reply is read.
    UdpSocket().SendTo(Bytes{0xFF, 3, 0}, listen);
    ASSERT_TRUE(master.WaitForOutput("InviteCode"));

    ChildProcess second(command);
    // The exit codes tell the cases apart: 1 for a port that cannot be bound, 2 for a bad
    // argument, 0 for help and for an orderly end.
    EXPECT_EQ(second.Wait(), 1);
    EXPECT_THAT(second.Output(), testing::HasSubstr("Cannot listen on " + listen.ToString()));
    EXPECT_EQ(ChildProcess({command[0], "--listen", "nonsense"}).Wait(), 2);
    EXPECT_EQ(ChildProcess({command[0], "--help"}).Wait(), 0);

    master.Signal(SIGTERM);
    EXPECT_EQ(master.Wait(), 0);
}

TEST(MasterProgram, GuessesBeyondTheLimitsOfOneSocketAndOfAllGoUnanswered) {
    const Endpoint listen{IpAddress::Loopback(), FreePort()};
    ChildProcess master({ChildProcess::Built("brickvale-master"), "--listen", listen.ToString()});
    ASSERT_TRUE(master.WaitForOutput("Listening on port"));
    UdpSocket guesser;
    guesser.Bind({IpAddress::Loopback(), 0});
    for (int guess = 0; guess < 200; ++guess) {
        guesser.SendTo(Bytes{0xFF, 9, 0, 6, 'a', 'a', 'a', 'a', 'a', 'a'}, listen);
    }
    int answers = 0;
    std::array<uint8_t, 128> buffer{};
    // Reads until half a second passes without an answer.
    while (guesser.WaitForDatagram(std::chrono::milliseconds(500)) && guesser.Receive(buffer)) {
        ++answers;
    }
    EXPECT_GE(answers, 5);
    // The real clock may give back a guess or two during the loop, so the number is not exact.
    EXPECT_LE(answers, 7) << "five at once, and one a second";

    // One guess each from many addresses meets the limit of all together.
    std::vector<std::unique_ptr<UdpSocket>> strangers;
    const auto start = std::chrono::steady_clock::now();
    for (int stranger = 0; stranger < 400; ++stranger) {
        strangers.push_back(std::make_unique<UdpSocket>());
        strangers.back()->Bind(
            {IpAddress(127, 5, static_cast<uint8_t>(stranger / 200), static_cast<uint8_t>(1 + stranger % 200)), 0});
        strangers.back()->SendTo(Bytes{0xFF, 9, 0, 6, 'a', 'a', 'a', 'a', 'a', 'a'}, listen);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    answers = 0;
    for (const auto& stranger : strangers) {
        // The answers to the others have come meanwhile.
        const auto wait = stranger == strangers.front() ? 300ms : 1ms;
        answers += stranger->WaitForDatagram(wait) && stranger->Receive(buffer) ? 1 : 0;
    }
    // Somewhat below 200, as the guesses of the first socket may not be fully refilled yet.
    EXPECT_GE(answers, 190);
    // If sending took half a second, up to 200 + 100 * 1.5 = 350 answers are allowed; the extra
    // second covers the time before and after the measured span.
    EXPECT_LE(answers, 200 + 100 * (seconds + 1)) << "two hundred at once, and a hundred a second";
}

TEST(MasterProgram, StrangersDrawOnlyTheirShareAndAreLoggedEscaped) {
    const Endpoint listen{IpAddress::Loopback(), FreePort()};
    ChildProcess master({ChildProcess::Built("brickvale-master"), "--listen", listen.ToString()});
    ASSERT_TRUE(master.WaitForOutput("Listening on port"));
    // Each number gives a different loopback address, and so a share of its own.
    const auto from = [](uint8_t host) {
        auto socket = std::make_unique<UdpSocket>();
        socket->Bind({IpAddress(127, 0, 0, host), 0});
        return socket;
    };
    std::array<uint8_t, 1500> buffer{};
    /// The datagrams of that kind, and their bytes with IPv4 and UDP headers, until none comes for `quiet`.
    const auto drain = [&](UdpSocket& socket, NetMessage kind, std::chrono::milliseconds quiet = 300ms) {
        std::pair<int, size_t> got;
        while (socket.WaitForDatagram(quiet)) {
            if (const std::optional<Datagram> datagram = socket.Receive(buffer);
                datagram && KindOf(datagram->data) == kind) {
                ++got.first;
                got.second += datagram->data.size() + 28;
            }
        }
        return got;
    };

    std::vector<std::unique_ptr<UdpSocket>> hosts;
    for (int host = 0; host < 20; ++host) {
        hosts.push_back(from(2));
        hosts.back()->SendTo(Bytes{0xFF, 3, 0}, listen);
    }
    int registered = 0;
    for (const auto& host : hosts) {
        // The replies to the others have come meanwhile.
        registered += drain(*host, NetMessage::RegisterMsg, host == hosts[0] ? 300ms : 1ms).first;
    }
    EXPECT_EQ(registered, 16) << "the hosts of one address";
    for (const auto& host : hosts) {
        // Makes the hosts public, so that the list requested below has entries and is worth
        // limiting.
        host->SendTo(Bytes{0xFF, 5, 0, 0, 1}, listen);
    }

    // From another address, as the first has used up its share of the log.
    const std::unique_ptr<UdpSocket> named = from(4);
    named->SendTo(Bytes{0xFF, 3, 0}, listen);
    ASSERT_EQ(drain(*named, NetMessage::RegisterMsg).first, 1);
    // The name's length is 0x10, 16 bytes with the line break. If that were logged as it is, the
    // rest would look like a line of the log itself.
    named->SendTo(WithMarker(AsBytes("\6\0\x10Hut\n00:00 forged\0\0\xFF\xFF\xFF\xFF\20\0"s)), listen);
    ASSERT_TRUE(master.WaitForOutput("[Hut\\n00:00 forged]"));
    EXPECT_THAT(master.Output(), testing::Not(testing::HasSubstr("\n00:00 forged")));

    const std::unique_ptr<UdpSocket> lister = from(3);
    const auto start = std::chrono::steady_clock::now();
    for (int request = 0; request < 300; ++request) {
        lister->SendTo(Bytes{0xFF, 7, 0}, listen);
    }
    const auto [lists, bytes] = drain(*lister, NetMessage::GetHostList);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GT(lists, 0);
    // The share is 12000 bytes at once and 6000 more for each second: after one second at most
    // 18000. The measured time includes the quiet wait at the end of drain.
    EXPECT_LE(bytes, 12000 + 6000 * seconds) << lists << " lists in " << seconds << " s";
}

} // namespace
