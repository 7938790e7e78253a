#pragma once

#include "engine/core/Bytes.h"

#include <string>
#include <string_view>

// Bytes as text.

namespace Engine {

/// The standard alphabet, with "=" padding and no line breaks.
std::string ToBase64(ByteSpan bytes);
/// White space is skipped. Throws DataError for anything else that is not padded Base64.
Bytes FromBase64(std::string_view text);

/// Two lower-case digits for each byte.
std::string ToHex(ByteSpan bytes);
/// Either letter case. Throws DataError for an odd length or a character that is no digit.
Bytes FromHex(std::string_view text);

} // namespace Engine
