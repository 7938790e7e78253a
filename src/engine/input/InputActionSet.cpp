#include "engine/input/InputActionSet.h"

#include "engine/core/Error.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Engine {
namespace {

using Json = nlohmann::json;

constexpr std::pair<const char*, Vector2> kDirections[] = {
    {"up", {0, 1}}, {"down", {0, -1}}, {"left", {-1, 0}}, {"right", {1, 0}}};

std::vector<InputBinding> ParseBindings(const Json& list) {
    std::vector<InputBinding> bindings;
    for (const Json& entry : list) {
        if (entry.is_string()) {
            bindings.push_back({.path = entry.get<std::string>()});
        } else if (entry.contains("path")) {
            bindings.push_back({.path = entry.at("path").get<std::string>(), .scale = entry.value("scale", 1.0f)});
        } else {
            for (const auto& [name, direction] : kDirections) {
                bindings.push_back({.path = entry.at(name).get<std::string>(), .direction = direction});
            }
        }
    }
    return bindings;
}

} // namespace

InputActionSet::InputActionSet(std::string_view json) {
    try {
        const Json maps = Json::parse(json);
        for (const auto& [mapName, actions] : maps.items()) {
            for (const auto& [name, action] : actions.items()) {
                const bool hasAxes = action.is_object() && action.at("kind") == "axes";
                mActions.try_emplace({mapName, name}, name,
                                     hasAxes ? InputAction::Kind::Axes : InputAction::Kind::Button,
                                     ParseBindings(action.is_object() ? action.at("bindings") : action));
            }
        }
    } catch (const Json::exception& error) {
        throw DataError(fmt::format("Bad input bindings: {}", error.what()));
    }
}

InputAction* InputActionSet::Find(std::string_view map, std::string_view action) {
    const auto found = mActions.find({std::string(map), std::string(action)});
    return found == mActions.end() ? nullptr : &found->second;
}

InputAction& InputActionSet::Enable(std::string_view map, std::string_view action) {
    InputAction* found = Find(map, action);
    if (!found) {
        throw DataError(fmt::format("The input bindings lack the action {}/{}", map, action));
    }
    found->Enable();
    return *found;
}

} // namespace Engine
