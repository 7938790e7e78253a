#pragma once

#include <string>
#include <string_view>

// A few stored and sent forms are defined on UTF-16 code units. Both directions turn what is malformed into U+FFFD.

namespace Engine::Text {

std::u16string ToUtf16(std::string_view utf8);
std::string FromUtf16(std::u16string_view units);

} // namespace Engine::Text
