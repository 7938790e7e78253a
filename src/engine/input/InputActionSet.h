#pragma once

#include "engine/input/InputAction.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace Engine {

/// Named maps of named actions, as one bindings file describes them (see docs/input.md).
class InputActionSet final : public Object {
public:
    /// Throws `DataError`.
    explicit InputActionSet(std::string_view json);

    /// Null if there is no such action.
    InputAction* Find(std::string_view map, std::string_view action);
    /// Enables an action that must be there, and returns it. Throws `DataError` if the file lacks it.
    InputAction& Enable(std::string_view map, std::string_view action);

private:
    std::map<std::pair<std::string, std::string>, InputAction> mActions;
};

} // namespace Engine
