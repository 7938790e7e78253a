/*
 * Looks up options among the application's argument tokens, and logs those tokens.
 */
#include "session/CommandLine.h"

#include "engine/core/Application.h"

#include <algorithm>

using namespace Engine;

namespace Brickvale {

std::optional<std::string> GetArg(std::string_view name) {
    const std::vector<std::string>& tokens = Application::Current().Arguments();
    // Matches the whole token, dash included; the first match wins.
    const auto option = std::ranges::find(tokens, name);
    if (option == tokens.end()) {
        return std::nullopt;
    }
    const auto value = std::next(option);
    // The end check must come first, as `value` may not be dereferenced there. A negative number
    // such as "-5" also counts as an option and gives an empty text.
    return value == tokens.end() || value->starts_with('-') ? std::string() : *value;
}

void PrintArgs() {
    const std::vector<std::string>& tokens = Application::Current().Arguments();
    for (size_t index = 0; index < tokens.size(); ++index) {
        Log::Info("Arg {}: {}", index, tokens[index]);
    }
}

} // namespace Brickvale
