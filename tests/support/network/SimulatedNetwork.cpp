/*
 * Carries datagrams between sockets in memory, with loss, delay, jitter, duplicates and a limited
 * rate for each receiver. `Send` works out when a packet arrives and files it under its receiver,
 * sorted by arrival. `TakeNext` hands it out once `now` has reached that time, both to sockets and
 * to `TakeAll`. This code only reads `now`, so packets with a delay wait until it is moved on.
 */
#include "support/network/SimulatedNetwork.h"

#include <algorithm>

using namespace Engine;

namespace Testing {

// Refers to the network without owning it, so it must not outlive it.
class SimulatedNetwork::Socket final : public DatagramSocket {
public:
    Socket(SimulatedNetwork& network, const Endpoint& local) : mNetwork(network), mLocal(local) {}

    size_t SendTo(ByteSpan data, const Endpoint& receiver) override {
        mNetwork.Send(mLocal, receiver, data);
        // The full size even for a lost packet, as a UDP sender is not told of losses.
        return data.size();
    }

    std::optional<Datagram> Receive(std::span<uint8_t> buffer) override {
        while (const std::optional<Travelling> next = mNetwork.TakeNext(mLocal)) {
            // Once connected, packets from other senders are taken out and dropped, and the loop
            // goes on to the next.
            if (!mPeer || next->from == mPeer) {
                const size_t size = std::min(next->data.size(), buffer.size());
                std::copy_n(next->data.begin(), size, buffer.begin());
                // A packet of 1500 bytes in a buffer of 1200 yields the first 1200 and a true
                // flag; the rest is gone.
                return Datagram{buffer.first(size), next->from, size < next->data.size()};
            }
        }
        return std::nullopt;
    }

    void Connect(const Endpoint& peer) override { mPeer = peer; }
    bool IsConnected() const override { return mPeer.has_value(); }
    void SetBufferSizes(int) override {}
    Endpoint LocalEndpoint() const override { return mLocal; }

private:
    SimulatedNetwork& mNetwork;
    Endpoint mLocal;
    std::optional<Endpoint> mPeer;
};

std::unique_ptr<DatagramSocket> SimulatedNetwork::Open(const Endpoint& local) {
    return std::make_unique<Socket>(*this, local);
}

void SimulatedNetwork::Send(const Endpoint& from, const Endpoint& to, ByteSpan data) {
    // Called before the loss is rolled, so it sees dropped packets too.
    if (tap) {
        tap(from, to, data);
    }
    Receiver& receiver = mReceivers[to];
    const double start = std::max(receiver.busyUntil, now);
    // Dropped by chance, or because it would queue too long. It returns before `busyUntil` moves,
    // so a dropped packet uses up no bandwidth.
    if (Roll() < conditions.loss || start - now > conditions.queueSeconds) {
        return;
    }
    const bool limited = conditions.bytesPerSecond > 0.0;
    // At 10000 bytes per second, two packets of 1000 bytes sent at time 0 leave the link at 0.1
    // and 0.2. A rate of 0 means no limit.
    receiver.busyUntil = start + (limited ? static_cast<double>(data.size()) / conditions.bytesPerSecond : 0.0);
    for (int copies = Roll() < conditions.duplicates ? 2 : 1; copies > 0; --copies) {
        // Each copy rolls its own jitter, so copies can arrive apart and later packets can
        // overtake earlier ones.
        const double arrival = receiver.busyUntil + conditions.delay + Roll() * conditions.jitter;
        receiver.byArrival.emplace(arrival, Travelling{from, ToBytes(data)});
    }
}

std::vector<Bytes> SimulatedNetwork::TakeAll(const Endpoint& receiver) {
    std::vector<Bytes> all;
    while (std::optional<Travelling> next = TakeNext(receiver)) {
        all.push_back(std::move(next->data));
    }
    return all;
}

std::optional<SimulatedNetwork::Travelling> SimulatedNetwork::TakeNext(const Endpoint& receiver) {
    auto& waiting = mReceivers[receiver].byArrival;
    if (waiting.empty() || waiting.begin()->first > now) {
        return std::nullopt;
    }
    return std::move(waiting.extract(waiting.begin()).mapped());
}

// The same count and seed give the same bytes everywhere, as the standard fixes the sequence of
// minstd_rand.
Bytes PatternBytes(size_t count, uint32_t seed) {
    Bytes bytes(count);
    std::ranges::generate(bytes,
                          [random = std::minstd_rand(seed)]() mutable { return static_cast<uint8_t>(random()); });
    return bytes;
}

} // namespace Testing
