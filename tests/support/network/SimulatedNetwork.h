#pragma once

#include "engine/network/socket/DatagramSocket.h"

#include <functional>
#include <map>
#include <memory>
#include <random>

namespace Testing {

/// Shares are from 0 to 1, times in seconds and one way.
struct LinkConditions {
    double loss = 0.0;
    double duplicates = 0.0;
    double delay = 0.0;
    /// Each datagram takes up to this much longer, which reorders them.
    double jitter = 0.0;
    /// With a limit, the datagrams towards one receiver queue up, and are dropped when `queueSeconds` is full.
    double bytesPerSecond = 0.0;
    double queueSeconds = 0.2;
};

/// Sockets that exchange datagrams in memory, in virtual time, and the same way on every run. It must outlive them.
class SimulatedNetwork {
public:
    LinkConditions conditions;
    /// Moved on by the test.
    double now = 0.0;
    /// Sees every datagram that is sent.
    std::function<void(const Engine::Endpoint& from, const Engine::Endpoint& to, Engine::ByteSpan data)> tap;

    /// 10.0.0.`host`
    static Engine::Endpoint Address(uint8_t host, uint16_t port = 7777) { return {{10, 0, 0, host}, port}; }

    std::unique_ptr<Engine::DatagramSocket> Open(const Engine::Endpoint& local);
    /// Sends in anybody's name.
    void Send(const Engine::Endpoint& from, const Engine::Endpoint& to, Engine::ByteSpan data);
    /// Removes what has arrived for an endpoint, and returns it.
    std::vector<Engine::Bytes> TakeAll(const Engine::Endpoint& receiver);

private:
    class Socket;

    struct Travelling {
        Engine::Endpoint from;
        Engine::Bytes data;
    };
    struct Receiver {
        std::multimap<double, Travelling> byArrival;
        double busyUntil = 0.0;
    };

    std::optional<Travelling> TakeNext(const Engine::Endpoint& receiver);
    double Roll() { return std::uniform_real_distribution()(mRandom); }

    std::map<Engine::Endpoint, Receiver> mReceivers;
    std::mt19937 mRandom;
};

/// Bytes that differ from place to place and from seed to seed.
Engine::Bytes PatternBytes(size_t count, uint32_t seed = 1);

} // namespace Testing
