#pragma once

#include "engine/core/Bytes.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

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

/// The root of a document. Nothing is fetched, and only XML's own five entities are expanded.
/// Throws DataError if the document is not well-formed, has a document type, or is nested too deeply.
XmlElement ReadXml(ByteSpan document);

enum class ByteOrderMark { Omit, Write };

/// A UTF-8 document with a declaration, one element per line, indented by two spaces, without a final line feed.
/// Throws DataError for what could not be read back: a zero character, or nesting that is too deep.
Bytes WriteXml(const XmlElement& root, ByteOrderMark mark = ByteOrderMark::Omit);

} // namespace Engine
