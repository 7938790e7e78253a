#pragma once

#include <cstdint>

namespace Brickvale {

/// The kind of text that the on-screen keyboard is asked for.
enum class TextContentType : int32_t {
    Standard,
    Autocorrected,
    IntegerNumber,
    DecimalNumber,
    Alphanumeric,
    Name,
    EmailAddress,
    Password,
    Pin,
    Custom
};

} // namespace Brickvale
