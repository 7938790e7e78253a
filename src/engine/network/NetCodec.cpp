/*
 * Encodes and decodes the basic types, from which the templates in the header build records, lists
 * and optionals. Each NetWrite here has a NetRead that takes the same parts in the same order, so
 * a change to one needs the same change in the other. Nothing in these functions checks that a
 * number is finite; SyncVar and NetworkClient do that for values they take in.
 */
#include "engine/network/NetCodec.h"

#include "engine/core/Text.h"

namespace Engine {
namespace {

// Counted in bytes, not in characters.
constexpr size_t kLongestText = 4096;

} // namespace

void NetWrite(NetWriter& writer, bool value) {
    writer.WriteByte(value ? 1 : 0);
}

void NetWrite(NetWriter& writer, float value) {
    writer.WriteFloat(value);
}

void NetWrite(NetWriter& writer, double value) {
    writer.WriteDouble(value);
}

void NetWrite(NetWriter& writer, const std::string& value) {
    writer.WriteString(value);
}

void NetWrite(NetWriter& writer, const Bytes& value) {
    writer.WriteBlob(value);
}

void NetWrite(NetWriter& writer, const SharedBytes& value) {
    writer.WriteBlob(value.Span());
}

void NetWrite(NetWriter& writer, Vector2 value) {
    writer.WriteFloat(value.x);
    writer.WriteFloat(value.y);
}

void NetWrite(NetWriter& writer, Vector3 value) {
    NetWrite(writer, value.XY());
    writer.WriteFloat(value.z);
}

void NetWrite(NetWriter& writer, Quaternion value) {
    NetWrite(writer, Vector3(value.x, value.y, value.z));
    writer.WriteFloat(value.w);
}

void NetWrite(NetWriter& writer, const Ray& value) {
    NetWrite(writer, value.origin);
    NetWrite(writer, value.direction);
}

void NetRead(NetReader& reader, bool& value) {
    // Accepts every byte but 0 as true, though NetWrite sends just 0 and 1.
    value = reader.ReadByte() != 0;
}

void NetRead(NetReader& reader, float& value) {
    value = reader.ReadFloat();
}

void NetRead(NetReader& reader, double& value) {
    value = reader.ReadDouble();
}

void NetRead(NetReader& reader, std::string& value) {
    // Read as a blob to learn the length before any work is spent on the text. This relies on
    // WriteString and WriteBlob sharing one layout.
    const ByteSpan bytes = reader.ReadBlob();
    if (bytes.size() <= kLongestText) {
        value = Text::Sanitize(AsText(bytes));
    }
    // Checked again, as replacing lengthens it and the next peer applies the same limit.
    if (bytes.size() > kLongestText || value.size() > kLongestText) {
        throw DataError("A text is too long");
    }
}

void NetRead(NetReader& reader, Bytes& value) {
    value = ToBytes(reader.ReadBlob());
}

void NetRead(NetReader& reader, SharedBytes& value) {
    value = reader.ReadSharedBlob();
}

void NetRead(NetReader& reader, Vector2& value) {
    // The braces matter here and below: they evaluate from left to right, so x is read before y.
    // Arguments in parentheses have no such fixed order.
    value = Vector2{reader.ReadFloat(), reader.ReadFloat()};
}

void NetRead(NetReader& reader, Vector3& value) {
    value = Vector3{reader.ReadFloat(), reader.ReadFloat(), reader.ReadFloat()};
}

void NetRead(NetReader& reader, Quaternion& value) {
    value = Quaternion{reader.ReadFloat(), reader.ReadFloat(), reader.ReadFloat(), reader.ReadFloat()};
}

void NetRead(NetReader& reader, Ray& value) {
    value = Ray{NetRead<Vector3>(reader), NetRead<Vector3>(reader)};
}

} // namespace Engine
