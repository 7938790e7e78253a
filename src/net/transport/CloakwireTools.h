#pragma once

#include "engine/network/socket/NetReader.h"
#include "engine/network/socket/NetWriter.h"

#include <optional>

/// The fields of Cloakwire's frames. A read past the received bytes throws DataError.
namespace Brickvale::CloakwireTools {

void WriteByte(Engine::NetWriter& writer, uint8_t value);
void WriteBool(Engine::NetWriter& writer, bool value);
void WriteInt(Engine::NetWriter& writer, int32_t value);
void WriteChar(Engine::NetWriter& writer, char16_t value);
void WriteBytes(Engine::NetWriter& writer, Engine::ByteSpan value);
void WriteString(Engine::NetWriter& writer, std::u16string_view value);

uint8_t ReadByte(Engine::NetReader& reader);
bool ReadBool(Engine::NetReader& reader);
int32_t ReadInt(Engine::NetReader& reader);
char16_t ReadChar(Engine::NetReader& reader);
Engine::ByteSpan ReadBytes(Engine::NetReader& reader);
/// None for a count of 0 or less.
std::optional<std::u16string> ReadString(Engine::NetReader& reader);

} // namespace Brickvale::CloakwireTools
