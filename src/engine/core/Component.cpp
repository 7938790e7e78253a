/*
 * Takes a component through creation, running, stopping and destruction. SetEnabled and DestroyNow
 * change a flag, then Refresh compares what should hold with what has been done and makes the
 * callbacks that are due.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace Engine {

Scene& Component::GetScene() const {
    return mNode->GetScene();
}

void Component::SetEnabled(bool enabled) {
    mEnabled = enabled;
    if (mNode) {
        Refresh();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (mDying || !mNode->IsActiveInTree()) {
        Log::Error("A routine cannot start on the inactive node {}", mNode->Path());
        return {};
    }
    const std::shared_ptr<RoutineState> state = GetScene().mRoutines.Add(std::move(routine));
    std::erase_if(mRoutines, [](const RoutineHandle& handle) { return !handle.IsRunning(); });
    // Recorded before its first step runs, so that a step which destroys the component or
    // deactivates the node also stops this routine.
    mRoutines.emplace_back(state);
    RoutineScheduler::Resume(*state);
    return RoutineHandle(state);
}

void Component::StopAllRoutines() {
    for (const RoutineHandle& handle : std::exchange(mRoutines, {})) {
        handle.Stop();
    }
}

void Component::Destroy() {
    GetScene().mDoomedComponents.emplace_back(this);
}

void Component::DestroyNow() {
    // A second call, for instance from OnDestroy, ends here.
    if (std::exchange(mDying, true)) {
        return;
    }
    Refresh();
    if (mCreated) {
        Invoke(&Component::OnDestroy);
    }
    MarkDestroyed();
    GetScene().mGraveyard.push_back(mNode->Release(*this));
}

void Component::Refresh() {
    const auto isAwake = [this] { return !mDying && mNode->IsActiveInTree(); };
    if (isAwake() && !std::exchange(mCreated, true)) {
        Invoke(&Component::OnCreate);
    }
    // Asked afresh, since OnCreate may have deactivated the node or destroyed the component.
    if (!isAwake()) {
        StopAllRoutines();
    }

    const bool running = isAwake() && mEnabled;
    // The new state is stored before the callback, so a Refresh nested in OnEnable or OnDisable
    // does not repeat it.
    if (running == std::exchange(mRunning, running)) {
        return;
    }
    if (running) {
        GetScene().Enlist(*this);
        Invoke(&Component::OnEnable);
    } else {
        GetScene().Delist(*this);
        Invoke(&Component::OnDisable);
    }
}

void Component::Invoke(void (Component::*callback)()) {
    try {
        (this->*callback)();
    } catch (...) {
        Log::CurrentException(mNode->Path());
    }
}

} // namespace Engine
