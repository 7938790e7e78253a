#pragma once

#include <string_view>

namespace Engine {

/// Whether the text is a bare ASCII address, "local@domain", without quotes, comments or white space.
bool IsMailAddress(std::string_view text);

} // namespace Engine
