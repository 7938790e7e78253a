/*
 * Wraps one UDP socket for IPv4 use as either a listening or a sending end. Server binds it and
 * Client sets mTarget; Receive then overwrites mTarget with each sender, so a later Send replies
 * to the last one heard.
 */
#include "net/transport/KVSocket.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"

namespace KVNetwork {
namespace {

Engine::Endpoint ParseEndpoint(const std::string& address, uint16_t port) {
    const std::optional<Engine::IpAddress> parsed = Engine::IpAddress::Parse(address);
    // An address that parses as IPv6 is refused as well.
    if (!parsed || !parsed->IsV4()) {
        throw Engine::SystemError("Not an IPv4 address: " + address);
    }
    return {*parsed, port};
}

} // namespace

KVSocket::KVSocket() : logCB([](const std::string& line) { Engine::Log::Info("{}", line); }) {}

void KVSocket::Server(const std::string& address, uint16_t port, bool blocking) {
    mSocket.SetTimeToLive(1);
    mSocket.Bind(ParseEndpoint(address, port));
    mSocket.SetBlocking(blocking);
    mIsServer = true;
}

void KVSocket::Client(const std::string& address, uint16_t port, bool blocking) {
    mSocket.SetBlocking(blocking);
    mTarget = ParseEndpoint(address, port);
    mIsServer = false;
}

size_t KVSocket::Receive(std::span<uint8_t> buffer) {
    const std::optional<Engine::Datagram> datagram = mSocket.Receive(buffer);
    if (!datagram) {
        return 0;
    }
    // Runs before the target changes. logCB must hold a function, since calling an empty
    // std::function throws.
    logCB("Receive from : " + datagram->sender.ToString());
    mTarget = datagram->sender;
    return datagram->data.size();
}

} // namespace KVNetwork
