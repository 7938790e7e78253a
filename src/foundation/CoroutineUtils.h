#pragma once

#include "engine/core/Routine.h"

#include <concepts>
#include <functional>
#include <vector>

/// Ready-made routines. None starts by itself: give it to `Component::StartRoutine`.
namespace KVCommon::CoroutineUtils {

/// Runs the steps one after the other, on the component that runs the chain.
Engine::Routine Chain(std::vector<Engine::Routine> steps);

template <std::same_as<Engine::Routine>... Steps>
Engine::Routine Chain(Steps... steps) {
    std::vector<Engine::Routine> list;
    (list.push_back(std::move(steps)), ...);
    return Chain(std::move(list));
}

/// Runs the action after `delay` seconds of game time.
Engine::Routine DelaySeconds(std::function<void()> action, float delay);

Engine::Routine WaitForSeconds(float seconds);

/// Ends once the present frame has been drawn.
Engine::Routine WaitForEndOfFrame();

/// Runs the action at once and ends a frame later: a plain action as a step of a chain.
Engine::Routine Do(std::function<void()> action);

} // namespace KVCommon::CoroutineUtils
