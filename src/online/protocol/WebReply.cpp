/*
 * Splits a reply of the web service at ';' and reads its fields as text or numbers. The free
 * functions turn unreadable text into kNotANumber, while WebReply's own methods throw DataError.
 */
#include "online/protocol/WebReply.h"

#include "engine/core/Error.h"
#include "engine/core/Text.h"

using namespace Engine;

namespace Brickvale {

int32_t GetIntFromString(std::string_view text) {
    return Text::Parse<int32_t>(text).value_or(kNotANumber);
}

// Commas are dropped first, so "1,234.5" reads as 1234.5.
double GetDoubleFromString(std::string_view text) {
    return Text::Parse<double>(Text::ReplaceAll(text, ",", "")).value_or(kNotANumber);
}

WebReply::WebReply(std::string_view text) : mFields(Text::Split(text, ';')) {}

const std::string& WebReply::operator[](size_t index) const {
    if (index >= mFields.size()) {
        throw DataError(fmt::format("The reply has no field {}", index));
    }
    return mFields[index];
}

int32_t WebReply::Integer(size_t index) const {
    const std::optional<int32_t> value = Text::Parse<int32_t>((*this)[index]);
    if (!value) {
        throw DataError(fmt::format("Field {} of the reply is no integer", index));
    }
    return *value;
}

} // namespace Brickvale
