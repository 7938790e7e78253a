/*
 * Swallows refused sends and measures time in capped steps.
 */
#include "engine/network/transport/UdpProtocol.h"

#include "engine/core/Error.h"

#include <algorithm>

namespace Engine {

void UdpProtocol::SendQuietly(DatagramSocket& socket, ByteSpan datagram, const Endpoint& receiver) {
    try {
        socket.SendTo(datagram, receiver);
    } catch (const SystemError&) {
    }
}

double AttentiveClock::Advance(double now) {
    constexpr double kLongestStep = 0.25;
    // The first call adds nothing, a clock that runs backwards adds nothing, and a stall of 3 s
    // adds 0.25 s.
    mSeconds += std::clamp(now - mLast.value_or(now), 0.0, kLongestStep);
    mLast = now;
    return mSeconds;
}

} // namespace Engine
