#include "net/transport/CloakwireTools.h"

using namespace Engine;

namespace Brickvale::CloakwireTools {

void WriteByte(NetWriter& writer, uint8_t value) {
    writer.WriteByte(value);
}

void WriteBool(NetWriter& writer, bool value) {
    writer.WriteByte(value ? 1 : 0);
}

void WriteInt(NetWriter& writer, int32_t value) {
    writer.WriteFixed(value);
}

void WriteChar(NetWriter& writer, char16_t value) {
    writer.WriteFixed(value);
}

void WriteBytes(NetWriter& writer, ByteSpan value) {
    WriteInt(writer, static_cast<int32_t>(value.size()));
    writer.WriteRaw(value);
}

void WriteString(NetWriter& writer, std::u16string_view value) {
    WriteInt(writer, static_cast<int32_t>(value.size()));
    for (const char16_t unit : value) {
        WriteChar(writer, unit);
    }
}

uint8_t ReadByte(NetReader& reader) {
    return reader.ReadByte();
}

bool ReadBool(NetReader& reader) {
    return reader.ReadByte() != 0;
}

int32_t ReadInt(NetReader& reader) {
    return reader.ReadFixed<int32_t>();
}

char16_t ReadChar(NetReader& reader) {
    return reader.ReadFixed<char16_t>();
}

ByteSpan ReadBytes(NetReader& reader) {
    // Read as unsigned, a negative length is simply too long.
    return reader.ReadRaw(reader.ReadFixed<uint32_t>());
}

std::optional<std::u16string> ReadString(NetReader& reader) {
    std::u16string text;
    for (int32_t left = ReadInt(reader); left > 0; --left) {
        text.push_back(ReadChar(reader));
    }
    return text.empty() ? std::nullopt : std::optional(text);
}

} // namespace Brickvale::CloakwireTools
