#include "storage/Value.h"

namespace TypeUtilities {
namespace {

/// In the order of the alternatives of `Value`. The last two never stand in a file.
constexpr std::array<std::string_view, std::variant_size_v<Value>> kTags = {
    "bool",   "byte",    "char",    "int16",   "int32",      "int64",       "uint16",
    "uint32", "uint64",  "float",   "double",  "decimal",    "string",      "guid",
    "bytes",  "vector2", "vector3", "vector4", "quaternion", "enumeration", "dictionary",
};

} // namespace

ValueType ValueType::Of(const Value& value) {
    const auto* member = std::get_if<EnumValue>(&value);
    return {value.index(), member ? member->type : nullptr};
}

std::string_view ValueType::Tag() const {
    return enumType ? enumType->tag : kTags.at(kind);
}

} // namespace TypeUtilities
