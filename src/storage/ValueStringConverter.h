#pragma once

#include "engine/core/Error.h"
#include "storage/Value.h"

namespace TypeUtilities {

/// A value has no text, or a text is no value of the type asked for. The cause, if any, is nested in it.
class ConversionError : public Engine::DataError {
public:
    using DataError::DataError;
};

/// The text forms of values (docs/formats.md). They never depend on the locale. Any thread.
namespace ValueStringConverter {

/// False only for a nested dictionary.
bool IsTypeSupported(ValueType type);

/// Both throw ConversionError.
std::string ConvertToString(const Value& value);
Value ConvertFromString(ValueType type, std::string_view text);

std::optional<Value> TryConvertFromString(ValueType type, std::string_view text);

template <typename T>
T ConvertFromString(std::string_view text) {
    return *FromValue<T>(ConvertFromString(ValueType::Of<T>(), text));
}

template <typename T>
std::optional<T> TryConvertFromString(std::string_view text) {
    const std::optional<Value> value = TryConvertFromString(ValueType::Of<T>(), text);
    return value ? FromValue<T>(*value) : std::nullopt;
}

} // namespace ValueStringConverter

/// Lists of values as one text.
namespace ListConversionHelper {

template <typename T>
std::string ValuesListToString(char separator, std::span<const T> values) {
    std::string text;
    for (size_t index = 0; index < values.size(); ++index) {
        if (index > 0) {
            text += separator;
        }
        text += ValueStringConverter::ConvertToString(ToValue(values[index]));
    }
    return text;
}

/// Empty text is an empty list. Pieces are not trimmed, and an empty piece is converted like any other.
template <typename T>
std::vector<T> StringToValuesList(char separator, std::string_view text) {
    std::vector<T> values;
    for (size_t start = 0; !text.empty() && start <= text.size();) {
        const size_t end = std::min(text.find(separator, start), text.size());
        values.push_back(ValueStringConverter::ConvertFromString<T>(text.substr(start, end - start)));
        start = end + 1;
    }
    return values;
}

} // namespace ListConversionHelper

} // namespace TypeUtilities
