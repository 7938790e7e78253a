#include "BenchSupport.h"
#include "net/natpunch/MasterServer.h"
#include "support/network/SimulatedNetwork.h"

using namespace Engine;
using namespace KVNatPunch;
using namespace Testing;

namespace {

constexpr int kClients = 1000;
constexpr int kPublicHosts = 20;
/// Long enough between two requests of a client that all of them stay within every limit. The clients' requests are
/// spread over it in slices, one for each pass of the master's program.
constexpr double kRoundMilliseconds = 4000.0;
constexpr int kSlices = 40;

Endpoint Client(int number) {
    return {{10, 2, static_cast<uint8_t>(number / 256), static_cast<uint8_t>(number % 256)}, 5000};
}

/// Honest traffic: each of 1,000 clients asks, in turn, for the version, the host list, a join by a code that a host
/// holds, and its own server information. Argument 1 keeps the limits on, 0 switches them off. The counter is the
/// answers to the clients, per second of the benchmark's time; every request is answered in both cases.
void MasterAnswerRate(benchmark::State& state) {
    const QuietLog quiet;
    SimulatedNetwork network;
    const Endpoint master = SimulatedNetwork::Address(1);
    MasterServer server(network.Open(master), state.range(0) ? MasterServerLimits{} : MasterServerLimits::Off());
    std::vector<std::string> codes;
    for (int host = 0; host < kPublicHosts; ++host) {
        const Endpoint endpoint = SimulatedNetwork::Address(static_cast<uint8_t>(100 + host));
        network.Send(endpoint, master, WithMarker(Bytes{3, 0}));
        network.Send(endpoint, master, WithMarker(Bytes{5, 0, 0, 1}));
        server.Receive();
        const Bytes reply = network.TakeAll(endpoint).at(0);
        codes.emplace_back(reply.begin() + 4, reply.end());
    }

    std::vector<Bytes> requests;
    for (int client = 0; client < kClients; ++client) {
        switch (client % 4) {
        case 0:
            requests.push_back(WithMarker(Bytes{0, 0}));
            break;
        case 1:
            requests.push_back(WithMarker(Bytes{7, 0}));
            break;
        case 2: {
            NetWriter join = BeginPayload(NetMessage::ConnectP2P);
            join.WriteString(codes[static_cast<size_t>(client) % codes.size()]);
            requests.push_back(WithMarker(join.Written()));
            break;
        }
        default:
            requests.push_back(WithMarker(Bytes{6, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}));
        }
    }

    double now = 0.0;
    int64_t answers = 0;
    const auto host = [](int number) { return SimulatedNetwork::Address(static_cast<uint8_t>(100 + number)); };
    for (auto _ : state) {
        for (int number = 0; number < kPublicHosts; ++number) {
            network.Send(host(number), master, WithMarker(Bytes{2, 0}));
        }
        int64_t round = 0;
        for (int slice = 0; slice < kSlices; ++slice) {
            now += kRoundMilliseconds / kSlices;
            server.Update(now);
            for (int client = slice; client < kClients; client += kSlices) {
                network.Send(Client(client), master, requests[static_cast<size_t>(client)]);
            }
            server.Receive();
            for (int client = slice; client < kClients; client += kSlices) {
                round += static_cast<int64_t>(network.TakeAll(Client(client)).size());
            }
        }
        for (int number = 0; number < kPublicHosts; ++number) {
            network.TakeAll(host(number));
        }
        Check(state, round == kClients, "an honest request went unanswered");
        answers += round;
    }
    state.counters["answers"] = benchmark::Counter(static_cast<double>(answers), benchmark::Counter::kIsRate);
}
BENCHMARK(MasterAnswerRate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
