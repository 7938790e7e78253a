#include "engine/formats/Xml.h"

#include "engine/core/Error.h"
#include "engine/formats/Stream.h"

#include <fmt/format.h>
#include <pugixml.hpp>

#include <algorithm>

namespace Engine {
namespace {

void CheckDepth(int depth) {
    if (depth > kMaxXmlDepth) {
        throw DataError(fmt::format("The XML document is nested deeper than {} elements.", kMaxXmlDepth));
    }
}

bool IsText(pugi::xml_node node) {
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

std::vector<XmlAttribute> ReadAttributes(pugi::xml_node node) {
    std::vector<XmlAttribute> attributes;
    std::vector<std::string_view> names;
    for (const pugi::xml_attribute attribute : node.attributes()) {
        attributes.push_back({attribute.name(), attribute.value()});
        names.emplace_back(attribute.name());
    }
    std::ranges::sort(names);
    if (const auto twice = std::ranges::adjacent_find(names); twice != names.end()) {
        throw DataError(fmt::format("The XML attribute \"{}\" occurs twice in one element.", *twice));
    }
    return attributes;
}

XmlElement ReadElement(pugi::xml_node node, int depth) {
    CheckDepth(depth);
    XmlElement element{.name = node.name(), .attributes = ReadAttributes(node)};
    for (const pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_element) {
            element.children.push_back(ReadElement(child, depth + 1));
        } else if (IsText(child)) {
            element.text += child.value();
        }
    }
    return element;
}

void AppendEscaped(std::string& out, std::string_view text) {
    for (const char character : text) {
        switch (character) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\0':
            throw DataError("XML cannot hold a zero character.");
        default:
            if (static_cast<uint8_t>(character) < ' ') {
                out += fmt::format("&#x{:X};", static_cast<int>(character));
            } else {
                out += character;
            }
        }
    }
}

void StartLine(std::string& out, int depth) {
    constexpr size_t kIndent = 2;
    out += '\n';
    out.append(static_cast<size_t>(depth - 1) * kIndent, ' ');
}

void WriteElement(std::string& out, const XmlElement& element, int depth) {
    CheckDepth(depth);
    out += '<' + element.name;
    for (const XmlAttribute& attribute : element.attributes) {
        out += ' ' + attribute.name + "=\"";
        AppendEscaped(out, attribute.value);
        out += '"';
    }
    if (element.children.empty() && element.text.empty()) {
        out += " />";
        return;
    }

    out += '>';
    AppendEscaped(out, element.text);
    // White space beside text would become part of that text.
    const bool indent = element.text.empty();
    for (const XmlElement& child : element.children) {
        if (indent) {
            StartLine(out, depth + 1);
        }
        WriteElement(out, child, depth + 1);
    }
    if (indent) {
        StartLine(out, depth);
    }
    out += "</" + element.name + '>';
}

} // namespace

const std::string* XmlElement::FindAttribute(std::string_view attributeName) const {
    const auto found = std::ranges::find(attributes, attributeName, &XmlAttribute::name);
    return found == attributes.end() ? nullptr : &found->value;
}

XmlElement& XmlElement::SetAttribute(std::string_view attributeName, std::string value) {
    const auto found = std::ranges::find(attributes, attributeName, &XmlAttribute::name);
    if (found == attributes.end()) {
        attributes.push_back({std::string(attributeName), std::move(value)});
    } else {
        found->value = std::move(value);
    }
    return *this;
}

const XmlElement* XmlElement::FindChild(std::string_view childName) const {
    const auto found = std::ranges::find(children, childName, &XmlElement::name);
    return found == children.end() ? nullptr : &*found;
}

XmlElement& XmlElement::AddChild(std::string childName) {
    return children.emplace_back(XmlElement{.name = std::move(childName)});
}

XmlElement ReadXml(ByteSpan document) {
    // As a fragment, whatever stands beside the root is kept, so that it can be refused below.
    constexpr unsigned kOptions = pugi::parse_default | pugi::parse_doctype | pugi::parse_fragment;
    pugi::xml_document tree;
    const pugi::xml_parse_result result = tree.load_buffer(document.data(), document.size(), kOptions);
    if (!result) {
        throw DataError(fmt::format("Malformed XML at byte {}: {}.", result.offset, result.description()));
    }

    const pugi::xml_node root = tree.first_child();
    if (root.type() != pugi::node_element || root.next_sibling()) {
        throw DataError("An XML document must hold one root element and nothing else.");
    }
    return ReadElement(root, 1);
}

XmlElement ReadXml(Stream& stream, size_t maxSize) {
    if (stream.Remaining() > maxSize) {
        throw DataError(fmt::format("The XML document is {} bytes long, more than {}.", stream.Remaining(), maxSize));
    }
    return ReadXml(stream.ReadToEnd());
}

Bytes WriteXml(const XmlElement& root, ByteOrderMark mark) {
    std::string out = mark == ByteOrderMark::Write ? "\xEF\xBB\xBF" : "";
    out += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    WriteElement(out, root, 1);
    return ToBytes(out);
}

} // namespace Engine
