/*
 * Turns a `Value` into text and back. ConvertToString visits the value, and the type it holds
 * selects the `Write` overload. ConvertFromString first makes a blank value of the wanted type and
 * then visits that, so the blank's type selects the `Read` overload, which fills it in place. A
 * DataError from either leaves as a ConversionError with the cause nested inside, and
 * TryConvertFromString turns that into an empty result.
 */
#include "storage/ValueStringConverter.h"

#include "engine/core/Text.h"
#include "engine/core/Utf16.h"
#include "engine/formats/Encoding.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

using namespace Engine;

// Each type has one `Write` and one `Read` here. They throw DataError, which the public functions wrap.

namespace TypeUtilities::ValueStringConverter {
namespace {

using Dictionary = std::shared_ptr<TemplatesDatabase::ValuesDictionary>;

// Leaves bool and char16_t to their own overloads. uint8_t stays in, so a byte of 65 is written as
// "65" and not as a letter.
template <typename T>
concept Integer = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char16_t>;

template <typename T>
[[noreturn]] void RefuseText(std::string_view text) {
    throw DataError(fmt::format("Cannot convert string \"{}\" to a value of type {}.", text, ValueType::Of<T>().Tag()));
}

template <typename T>
T OrRefuse(const std::optional<T>& parsed, std::string_view text) {
    if (!parsed) {
        RefuseText<T>(text);
    }
    return *parsed;
}

std::string Write(bool value) {
    return Text::FromBool(value);
}

void Read(std::string_view text, bool& value) {
    value = OrRefuse(Text::ParseBool(text), text);
}

/// A character is one UTF-16 code unit, so one beyond the basic plane is half of a pair, which has no text.
bool IsHalfOfAPair(char16_t value) {
    return value >= 0xD800 && value <= 0xDFFF;
}

std::string Write(char16_t value) {
    if (IsHalfOfAPair(value)) {
        throw DataError("Half of a surrogate pair has no text.");
    }
    return Engine::Text::FromUtf16({&value, 1});
}

void Read(std::string_view text, char16_t& value) {
    const std::u16string units = Engine::Text::ToUtf16(text);
    // Only the first code unit counts: "AB" reads as A. The text is not trimmed, so a single space
    // is a valid character, while one beyond the basic plane is refused for its leading surrogate.
    if (units.empty() || IsHalfOfAPair(units.front())) {
        RefuseText<char16_t>(text);
    }
    value = units.front();
}

std::string Write(Integer auto value) {
    return std::to_string(value);
}

template <Integer T>
void Read(std::string_view text, T& value) {
    value = OrRefuse(Text::Parse<T>(text), text);
}

std::string Write(std::floating_point auto value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    // fmt gives the shortest text that reads back as the same number. For 1e20 that is "1e+20",
    // which becomes "1E+20".
    std::string text = fmt::format("{}", value);
    std::ranges::replace(text, 'e', 'E');
    return text;
}

template <std::floating_point T>
void Read(std::string_view text, T& value) {
    std::string number(Text::Trim(text));
    if (number == "NaN") {
        value = std::numeric_limits<T>::quiet_NaN();
    } else if (number == "Infinity" || number == "-Infinity") {
        // Limits the characters before parsing, so that other spellings of the special values,
        // such as "inf", are refused.
        value = (number.starts_with('-') ? -1 : 1) * std::numeric_limits<T>::infinity();
    } else if (number.starts_with(',') || number.find_first_not_of("0123456789+-.,eE") != std::string::npos) {
        RefuseText<T>(text);
    } else {
        // Commas are dropped only ahead of the first point or exponent: "1,234.5" becomes
        // "1234.5", but the comma in "1.2,3" stays for Parse to judge. Without a point or exponent
        // the search gives npos, which min turns into the end of the text.
        const auto wholeEnd = number.begin() + std::min(number.find_first_of(".eE"), number.size());
        number.erase(std::remove(number.begin(), wholeEnd, ','), wholeEnd);
        value = OrRefuse(Text::Parse<T>(number), text);
    }
}

std::string Write(const Decimal& value) {
    return value.ToString();
}

void Read(std::string_view text, Decimal& value) {
    value = Decimal::Parse(text);
}

std::string Write(const std::string& value) {
    return value;
}

void Read(std::string_view text, std::string& value) {
    value = Text::Sanitize(text);
}

std::string Write(const Guid& value) {
    return value.ToString();
}

void Read(std::string_view text, Guid& value) {
    value = OrRefuse(Guid::Parse(Text::Trim(text)), text);
}

std::string Write(const Bytes& value) {
    return ToBase64(value);
}

void Read(std::string_view text, Bytes& value) {
    value = FromBase64(text);
}

std::string WriteComponents(std::initializer_list<float> components) {
    return ListConversionHelper::ValuesListToString<float>(',', components);
}

template <typename T, typename... Floats>
void ReadComponents(std::string_view text, Floats&... components) {
    // The assignments below do not test for the end of the list, so the count must match first. A
    // Vector3 needs exactly two commas; an empty text counts as one component and is refused.
    if (static_cast<size_t>(std::ranges::count(text, ',')) + 1 != sizeof...(components)) {
        RefuseText<T>(text);
    }
    const std::vector<float> values = ListConversionHelper::StringToValuesList<float>(',', text);
    // The fold over the comma operator runs from left to right, so the first number goes to the
    // first component.
    auto next = values.begin();
    ((components = *next++), ...);
}

std::string Write(const Vector2& value) {
    return WriteComponents({value.x, value.y});
}

void Read(std::string_view text, Vector2& value) {
    ReadComponents<Vector2>(text, value.x, value.y);
}

std::string Write(const Vector3& value) {
    return WriteComponents({value.x, value.y, value.z});
}

void Read(std::string_view text, Vector3& value) {
    ReadComponents<Vector3>(text, value.x, value.y, value.z);
}

std::string Write(const Vector4& value) {
    return WriteComponents({value.x, value.y, value.z, value.w});
}

void Read(std::string_view text, Vector4& value) {
    ReadComponents<Vector4>(text, value.x, value.y, value.z, value.w);
}

// Looks the same as the text of a Vector4, so a reader must learn the type from elsewhere.
std::string Write(const Quaternion& value) {
    return WriteComponents({value.x, value.y, value.z, value.w});
}

void Read(std::string_view text, Quaternion& value) {
    ReadComponents<Quaternion>(text, value.x, value.y, value.z, value.w);
}

std::span<const EnumType::Member> MembersOf(const EnumValue& value) {
    BV_ASSERT(value.type != nullptr);
    return value.type->members;
}

std::string Write(const EnumValue& value) {
    const auto members = MembersOf(value);
    // The first member with this number gives the name. A number without a member, such as a
    // combination of flags, is written in digits, which `Read` accepts.
    const auto member = std::ranges::find(members, value.number, &EnumType::Member::value);
    return member == members.end() ? std::to_string(value.number) : std::string(member->name);
}

void Read(std::string_view text, EnumValue& value) {
    if (Text::Trim(text).find_first_of("+-0123456789") == 0) {
        Read(text, value.number);
        return;
    }
    const auto members = MembersOf(value);
    for (const auto& name : Text::Split(text, ',')) {
        const auto member = std::ranges::find(members, Text::Trim(name), &EnumType::Member::name);
        if (member == members.end()) {
            throw DataError(fmt::format("{} has no value \"{}\".", value.type->tag, name));
        }
        // Names are combined as flags: two members worth 1 and 2 give 3. This relies on the number
        // starting at 0, as BlankValue leaves it.
        value.number |= member->value;
    }
}

// std::visit needs an overload for every alternative, so the dictionary has a pair that only
// throws.
std::string Write(const Dictionary&) {
    throw DataError("A dictionary has no text form.");
}

void Read(std::string_view text, Dictionary&) {
    RefuseText<Dictionary>(text);
}

// Turns the run-time `kind` into a compile-time index by comparing it with each possible one and
// emplacing the alternative that matches. An EnumValue made that way has no type, so it is
// replaced by one that carries the table MembersOf needs.
template <size_t... Kinds>
Value BlankValue(ValueType type, std::index_sequence<Kinds...>) {
    Value value;
    ((type.kind == Kinds ? void(value.emplace<Kinds>()) : void()), ...);
    if (type.enumType) {
        value = EnumValue{type.enumType};
    }
    return value;
}

} // namespace

bool IsTypeSupported(ValueType type) {
    return type != ValueType::Of<Dictionary>();
}

std::string ConvertToString(const Value& value) {
    try {
        return std::visit([](const auto& content) { return Write(content); }, value);
    } catch (const DataError&) {
        std::throw_with_nested(
            ConversionError(fmt::format("Cannot convert value of type {} to string.", ValueType::Of(value).Tag())));
    }
}

Value ConvertFromString(ValueType type, std::string_view text) {
    try {
        Value value = BlankValue(type, std::make_index_sequence<std::variant_size_v<Value>>());
        std::visit([&](auto& content) { Read(text, content); }, value);
        return value;
    } catch (const DataError&) {
        std::throw_with_nested(
            ConversionError(fmt::format("Cannot convert string \"{}\" to value of type {}.", text, type.Tag())));
    }
}

std::optional<Value> TryConvertFromString(ValueType type, std::string_view text) {
    try {
        // The nested exception derives from ConversionError, so this handler catches it;
        // exceptions of unrelated types still reach the caller.
        return ConvertFromString(type, text);
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

} // namespace TypeUtilities::ValueStringConverter
