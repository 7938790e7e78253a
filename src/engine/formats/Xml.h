#pragma once

#include "engine/core/Bytes.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Stream;

struct XmlAttribute {
    std::string name;
    std::string value;
};

/// An element with everything inside it. All text is UTF-8.
struct XmlElement {
    std::string name;
    std::vector<XmlAttribute> attributes;
    std::vector<XmlElement> children;
    /// The character data directly inside the element. It is written before the children.
    std::string text;

    /// Null if there is no such attribute.
    const std::string* FindAttribute(std::string_view attributeName) const;
    /// Replaces the attribute's value, or appends the attribute.
    XmlElement& SetAttribute(std::string_view attributeName, std::string value);

    /// The first child of that name, or null.
    const XmlElement* FindChild(std::string_view childName) const;
    /// The result is valid until this element's next child is added.
    XmlElement& AddChild(std::string childName);
};

/// The deepest nesting that is read or written; the root is at depth 1.
inline constexpr int kMaxXmlDepth = 256;

/// The longest document that a stream may hand to `ReadXml`: the game's own files stay far below it, and reading one
/// of this length takes a fraction of a second and a few times its length in memory.
inline constexpr size_t kMaxXmlDocumentSize = size_t{64} << 20;

/// The root of a document. Nothing is fetched, and only XML's own five entities are expanded.
/// Throws DataError if the document is not well-formed, has a document type, or is nested too deeply.
XmlElement ReadXml(ByteSpan document);
/// The document from the stream's position to its end. One longer than `maxSize` is refused with a DataError before
/// a byte of it is read, so that the time and memory that reading takes do not grow with what comes from outside.
XmlElement ReadXml(Stream& stream, size_t maxSize = kMaxXmlDocumentSize);

enum class ByteOrderMark { Omit, Write };

/// A UTF-8 document with a declaration, one element per line, indented by two spaces, without a final line feed.
/// Throws DataError for what could not be read back: a zero character, or nesting that is too deep.
Bytes WriteXml(const XmlElement& root, ByteOrderMark mark = ByteOrderMark::Omit);

} // namespace Engine
