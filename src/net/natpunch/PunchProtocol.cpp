#include "net/natpunch/PunchProtocol.h"

#include "engine/core/Error.h"
#include "engine/core/Text.h"
#include "engine/core/Utf16.h"

#include <array>
#include <ctime>

using namespace Engine;

namespace KVNatPunch {
namespace {

template <size_t Count>
std::string NameOrNumber(const std::array<const char*, Count>& names, int index) {
    return index >= 0 && std::cmp_less(index, Count) ? names[index] : std::to_string(index);
}

} // namespace

std::string ToString(NetMessage kind) {
    static constexpr std::array kNames{"VerMsg",      "StringMsg",     "PingMsg",
                                       "RegisterMsg", "UnregisterMsg", "StateSwitchMsg",
                                       "ServerInfo",  "GetHostList",   "GetAddtionalHostData",
                                       "ConnectP2P",  "ConnectPunch",  "SimpleConnectPeer"};
    return kind == NetMessage::NOMSG ? "NOMSG" : NameOrNumber(kNames, static_cast<int>(kind));
}

std::string ToString(NATPunchState state) {
    return NameOrNumber(std::array{"Trying", "Ack", "Success", "Failure"}, static_cast<int>(state));
}

NetMessage KindOf(ByteSpan datagram) {
    return datagram.size() < 2 ? NetMessage::NOMSG : static_cast<NetMessage>(datagram[1]);
}

NetWriter BeginPayload(NetMessage kind, std::initializer_list<uint8_t> bytes) {
    NetWriter writer;
    writer.WriteByte(static_cast<uint8_t>(kind));
    writer.WriteRaw(bytes);
    return writer;
}

Bytes WithMarker(ByteSpan payload) {
    NetWriter writer;
    writer.WriteByte(kMarker);
    writer.WriteRaw(payload);
    return writer.Take();
}

void WriteEndpoint(NetWriter& writer, const Endpoint& endpoint) {
    writer.WriteString(endpoint.address.ToString());
    writer.WriteFixed<int32_t>(endpoint.port);
}

Endpoint ReadEndpoint(NetReader& reader) {
    const std::optional<IpAddress> address = IpAddress::Parse(reader.ReadString());
    const auto port = reader.ReadFixed<int32_t>();
    if (!address || !address->IsV4() || !std::in_range<uint16_t>(port)) {
        throw DataError("Not an IPv4 endpoint");
    }
    return {*address, static_cast<uint16_t>(port)};
}

std::string ReadText(NetReader& reader) {
    return Text::Sanitize(reader.ReadString());
}

void WriteFreeText(NetWriter& writer, std::string_view text) {
    const std::u16string units = Text::ToUtf16(text);
    writer.WriteByte(static_cast<uint8_t>(units.size() * sizeof(char16_t)));
    for (const char16_t unit : units) {
        writer.WriteFixed(unit);
    }
}

std::string ReadFreeText(NetReader& reader) {
    NetReader text(reader.ReadRaw(reader.ReadByte()));
    std::u16string units;
    while (text.Remaining() >= sizeof(char16_t)) {
        units.push_back(text.ReadFixed<char16_t>());
    }
    return Text::FromUtf16(units);
}

std::string TimeStamp(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    std::array<char, 32> text{};
    return {text.data(), std::strftime(text.data(), text.size(), format, localtime_r(&now, &local))};
}

} // namespace KVNatPunch
