#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Brickvale {

/// What a number reads as when the text is none.
inline constexpr int32_t kNotANumber = -2;

int32_t GetIntFromString(std::string_view text);
double GetDoubleFromString(std::string_view text);

/// A reply of the web service: fields with ';' between them, the result first. There is always at least one.
class WebReply {
public:
    explicit WebReply(std::string_view text);

    size_t FieldCount() const { return mFields.size(); }
    /// Throws `Engine::DataError` for a field that is missing.
    const std::string& operator[](size_t index) const;
    /// The same, also for one that is no integer.
    int32_t Integer(size_t index) const;

private:
    std::vector<std::string> mFields;
};

} // namespace Brickvale
