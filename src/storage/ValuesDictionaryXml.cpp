#include "engine/formats/MemoryStream.h"
#include "engine/formats/Xml.h"
#include "storage/TypeCache.h"
#include "storage/ValueStringConverter.h"
#include "storage/ValuesDictionary.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>

//  <Root>
//    <Element Name="key" Type="tag" Value="text" />
//    <Elements Name="key"> ... </Elements>
//  </Root>
//
// The reader ignores the names of elements: one with a single attribute is a nested dictionary.

using namespace Engine;
using namespace TypeUtilities;

namespace TemplatesDatabase {
namespace {

/// The depth of the root's children, as XML counts it.
constexpr int kTopLevelDepth = 2;

/// The hash has few values, so filling a level takes quadratic time. Real files hold tens of keys.
constexpr size_t kMaxEntriesPerLevel = 4096;

void CheckLimits(size_t entryCount, int depth) {
    if (entryCount > 0 && depth > kMaxXmlDepth) {
        throw DataError(fmt::format("The values dictionary is nested deeper than {} levels.", kMaxXmlDepth));
    }
    if (entryCount > kMaxEntriesPerLevel) {
        throw DataError(fmt::format("The values dictionary has more than {} keys on a level.", kMaxEntriesPerLevel));
    }
}

const std::string& RequiredAttribute(const XmlElement& node, std::string_view name) {
    const std::string* text = node.FindAttribute(name);
    if (!text) {
        throw DataError(fmt::format("Required XML attribute \"{}\" not found in node \"{}\".", name, node.name));
    }
    return *text;
}

Value ReadLeaf(const XmlElement& node) {
    const ValueType type = TypeCache::RequireType(RequiredAttribute(node, "Type"));
    const std::string& text = RequiredAttribute(node, "Value");
    try {
        return ValueStringConverter::ConvertFromString(type, text);
    } catch (const ConversionError&) {
        std::throw_with_nested(
            DataError(fmt::format("Unable to convert \"{}\" to type {}, in attribute \"Value\" of node \"{}\".", text,
                                  type.Tag(), node.name)));
    }
}

void WriteLeaf(XmlElement& node, const Value& value) {
    const ValueType type = ValueType::Of(value);
    if (TypeCache::FindType(type.Tag()) != type) {
        throw DataError(fmt::format("A value of type {} could not be read back.", type.Tag()));
    }
    node.SetAttribute("Type", std::string(type.Tag()));
    node.SetAttribute("Value", ValueStringConverter::ConvertToString(value));
}

} // namespace

void ValuesDictionary::Save(XmlElement& node) const {
    SaveLevel(node, kTopLevelDepth);
}

void ValuesDictionary::Load(const XmlElement& node, std::span<const std::string_view> ignored) {
    LoadLevel(node, ignored, kTopLevelDepth);
}

void ValuesDictionary::SaveToStream(Stream& stream) const {
    XmlElement root{.name = "Root"};
    Save(root);
    stream.Write(WriteXml(root, stream.Position() == 0 ? ByteOrderMark::Write : ByteOrderMark::Omit));
}

void ValuesDictionary::LoadFromStream(Stream& stream) {
    LoadFromBytes(stream.ReadToEnd());
}

Bytes ValuesDictionary::SaveToBytes() const {
    MemoryStream stream;
    SaveToStream(stream);
    return stream.TakeData();
}

void ValuesDictionary::LoadFromBytes(ByteSpan document) {
    Load(ReadXml(document));
}

void ValuesDictionary::SaveLevel(XmlElement& node, int depth) const {
    CheckLimits(mPositions.size(), depth);
    for (const auto& [key, value] : mSlots) {
        if (key.empty()) {
            continue;
        }
        if (const Shared* nested = std::get_if<Shared>(&value)) {
            (*nested)->SaveLevel(node.AddChild("Elements").SetAttribute("Name", key), depth + 1);
        } else {
            WriteLeaf(node.AddChild("Element").SetAttribute("Name", key), value);
        }
    }
}

void ValuesDictionary::LoadLevel(const XmlElement& node, std::span<const std::string_view> ignored, int depth) {
    CheckLimits(node.children.size(), depth);
    for (const XmlElement& child : node.children) {
        const std::string& name = RequiredAttribute(child, "Name");
        if (name.empty()) {
            throw DataError("Key must not be null or empty string.");
        }
        if (std::ranges::find(ignored, name) != ignored.end()) {
            continue;
        }
        if (child.attributes.size() == 1) {
            AddDictionary(name).LoadLevel(child, {}, depth + 1);
        } else {
            Store(name, ReadLeaf(child));
        }
    }
}

} // namespace TemplatesDatabase
