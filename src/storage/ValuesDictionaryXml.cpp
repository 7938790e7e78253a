/*
 * Turns a tree of values into XML elements and back, under limits on entries, depth and document
 * size. Save and Load each set up one Budget and pass it down through SaveLevel or LoadLevel,
 * which call themselves for nested dictionaries. The stream and byte forms put the XML text and
 * the size check around these two. Load adds to what is held already, so entries from before count
 * against its limit.
 */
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

/// Reading refuses what writing would, before it parses anything.
void CheckDocumentSize(size_t length) {
    if (length > ValuesDictionary::kMaxDocumentSize) {
        throw DataError(fmt::format("The values dictionary document is {} bytes long, more than {}.", length,
                                    ValuesDictionary::kMaxDocumentSize));
    }
}

// Called just for levels that have entries, with the depth of those entries' elements. An empty
// dictionary at the deepest level therefore passes, as it adds nothing below itself.
void CheckDepth(int depth) {
    if (depth > kMaxXmlDepth) {
        throw DataError(fmt::format("The values dictionary is nested deeper than {} levels.", kMaxXmlDepth));
    }
}

// An attribute that is present but empty passes; just a missing one throws.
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
    // An unknown type tag fails above, outside this block, and keeps its own error. A failed
    // conversion is wrapped, so that the message names the element while the cause stays nested.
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
    // The tag must lead back to the same type, or ReadLeaf could not restore the value.
    if (TypeCache::FindType(type.Tag()) != type) {
        throw DataError(fmt::format("A value of type {} could not be read back.", type.Tag()));
    }
    node.SetAttribute("Type", std::string(type.Tag()));
    node.SetAttribute("Value", ValueStringConverter::ConvertToString(value));
}

} // namespace

// Passed by reference through all levels, so that it counts the whole tree and not one level.
// `max` serves the message alone.
struct ValuesDictionary::Budget {
    size_t left;
    size_t max;

    void Take() {
        if (left == 0) {
            throw DataError(fmt::format("The values dictionary holds more than {} entries.", max));
        }
        --left;
    }
};

// Elements are appended as the walk goes, so if this throws, `node` keeps those added so far.
void ValuesDictionary::Save(XmlElement& node) const {
    Budget budget{.left = kMaxEntries, .max = kMaxEntries};
    SaveLevel(node, kTopLevelDepth, budget);
}

void ValuesDictionary::Load(const XmlElement& node, std::span<const std::string_view> ignored, size_t maxEntries) {
    maxEntries = std::min(maxEntries, kMaxEntries);
    const size_t held = TotalCount();
    // With 1000 entries held and a limit of 1024, 24 are left. The comparison keeps the unsigned
    // difference from wrapping when more are held than allowed.
    Budget budget{.left = held < maxEntries ? maxEntries - held : 0, .max = maxEntries};
    LoadLevel(node, ignored, kTopLevelDepth, budget);
}

// A nested dictionary counts as one entry plus its contents, so {a, b: {c, d}} gives 4. One that
// is stored under two keys counts twice, as it is also written twice.
size_t ValuesDictionary::TotalCount() const {
    size_t count = mPositions.size();
    for (const size_t slot : mPositions) {
        if (const Shared* nested = std::get_if<Shared>(&mSlots[slot].value)) {
            count += (*nested)->TotalCount();
        }
    }
    return count;
}

void ValuesDictionary::RequireRoomFor(const Additions& additions) const {
    size_t entries = TotalCount();
    for (const std::string_view key : additions.keys) {
        entries += ContainsKey(key) ? 0 : 1;
    }
    for (const auto& [key, most] : additions.dictionaries) {
        if (ContainsKey(key)) {
            const Shared replaced = FindDictionary(key);
            // The old entry makes way before the new one is counted. With 1000 entries, a held
            // dictionary of 9 and room for 30 anew, the sum is 1000 - 10 + 31 = 1021, which fits.
            entries -= 1 + (replaced ? replaced->TotalCount() : 0);
        }
        entries += 1 + most;
    }
    if (entries > kMaxEntries) {
        throw DataError(fmt::format("The values dictionary would hold {} entries once saved again, more than {}.",
                                    entries, kMaxEntries));
    }
}

void ValuesDictionary::SaveToStream(Stream& stream) const {
    // The whole document is built and measured before the one write, so a failure up to there
    // leaves the stream untouched. The byte order mark belongs at the very start of a stream,
    // hence the test of the position.
    XmlElement root{.name = "Root"};
    Save(root);
    const Bytes document = WriteXml(root, stream.Position() == 0 ? ByteOrderMark::Write : ByteOrderMark::Omit);
    CheckDocumentSize(document.size());
    stream.Write(document);
}

void ValuesDictionary::LoadFromStream(Stream& stream, size_t maxEntries) {
    Load(ReadXml(stream, kMaxDocumentSize), {}, maxEntries);
}

Bytes ValuesDictionary::SaveToBytes() const {
    MemoryStream stream;
    SaveToStream(stream);
    return stream.TakeData();
}

void ValuesDictionary::LoadFromBytes(ByteSpan document, size_t maxEntries) {
    CheckDocumentSize(document.size());
    Load(ReadXml(document), {}, maxEntries);
}

void ValuesDictionary::SaveLevel(XmlElement& node, int depth, Budget& budget) const {
    if (!mPositions.empty()) {
        CheckDepth(depth);
    }
    // Walks the slots and not the positions: this is what makes slot order the order in the file.
    for (const auto& [key, value] : mSlots) {
        if (key.empty()) {
            continue;
        }
        budget.Take();
        if (const Shared* nested = std::get_if<Shared>(&value)) {
            (*nested)->SaveLevel(node.AddChild("Elements").SetAttribute("Name", key), depth + 1, budget);
        } else {
            WriteLeaf(node.AddChild("Element").SetAttribute("Name", key), value);
        }
    }
}

void ValuesDictionary::LoadLevel(const XmlElement& node, std::span<const std::string_view> ignored, int depth,
                                 Budget& budget) {
    if (!node.children.empty()) {
        CheckDepth(depth);
    }
    for (const XmlElement& child : node.children) {
        const std::string& name = RequiredAttribute(child, "Name");
        // Store would throw std::invalid_argument for this, but callers of Load are promised a
        // DataError.
        if (name.empty()) {
            throw DataError("Key must not be null or empty string.");
        }
        // An ignored child costs no budget and its value is never converted, though it still needs
        // a name. Nested levels get an empty list, so the same name further down is read.
        if (std::ranges::find(ignored, name) != ignored.end()) {
            continue;
        }
        // Taken even when the name replaces a held key, so repeated names in a document use up the
        // budget too.
        budget.Take();
        if (child.attributes.size() == 1) {
            // A repeated name starts again from an empty dictionary; it does not merge with the
            // earlier one.
            AddDictionary(name).LoadLevel(child, {}, depth + 1, budget);
        } else {
            Store(name, ReadLeaf(child));
        }
    }
}

} // namespace TemplatesDatabase
