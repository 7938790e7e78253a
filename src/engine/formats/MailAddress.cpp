#include "engine/formats/MailAddress.h"

#include "engine/core/Text.h"

#include <algorithm>

namespace Engine {
namespace {

constexpr size_t kMaxLength = 254;

/// Words of letters, digits and `signs`, with single points between them.
bool IsDottedName(std::string_view text, std::string_view signs) {
    const std::string allowed = "abcdefghijklmnopqrstuvwxyz0123456789" + std::string(signs);
    return std::ranges::all_of(Text::Split(Text::ToLower(text), '.'), [&](const std::string& word) {
        return !word.empty() && word.find_first_not_of(allowed) == std::string::npos;
    });
}

} // namespace

bool IsMailAddress(std::string_view text) {
    const size_t at = text.find('@');
    return at != std::string_view::npos && text.size() <= kMaxLength &&
           IsDottedName(text.substr(0, at), "!#$%&'*+-/=?^_`{|}~") && IsDottedName(text.substr(at + 1), "-");
}

} // namespace Engine
