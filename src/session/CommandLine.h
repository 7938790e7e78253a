#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Brickvale {

/// Looks an option such as "-world" up on the application's command line. Nothing if it is absent; otherwise the next
/// token, or an empty text if there is none or it is itself an option.
std::optional<std::string> GetArg(std::string_view name);

/// Logs every token of the command line.
void PrintArgs();

} // namespace Brickvale
