#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <array>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace Engine {

class Node;
class Scene;

/// Behaviour or data on a `Node`, made by `Node::AddComponent`. It has no node yet in its constructor. An exception
/// ends only the callback that threw it, and is logged. Main thread only.
class Component : public Object {
public:
    /// The callbacks that run every frame.
    enum class Phase : uint8_t { FixedUpdate, Update, LateUpdate };
    static constexpr size_t kPhaseCount = 3;

    Node& GetNode() const { return *mNode; }
    Scene& GetScene() const;

    bool IsEnabled() const { return mEnabled; }
    void SetEnabled(bool enabled);
    /// Between `OnEnable` and `OnDisable`: enabled, and on a node that is active in the tree.
    bool IsActiveAndEnabled() const { return mRunning; }

    /// Runs the routine's first step at once. It ends early if the component is destroyed or its node becomes
    /// inactive, but not if the component is only disabled. On an inactive node it is refused with an error.
    RoutineHandle StartRoutine(Routine routine);
    void StopAllRoutines();

    /// Removes this component from its node at the end of the frame.
    void Destroy();
    /// Its memory stays valid until the end of the frame.
    void DestroyNow();

protected:
    Component() = default;
    /// A copy takes only the enabled flag: it belongs to no node and has had no callback.
    Component(const Component& other) : Object(other), mEnabled(other.mEnabled) {}
    Component& operator=(const Component&) = delete;

    /// Once, when the node is first active in the tree, even if the component is disabled.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    /// Once, while active and enabled, before the first per-frame callback.
    virtual void OnStart() {}
    virtual void OnFixedUpdate() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnDisable() {}
    /// The application is about to end, and the scene is still whole. Only after an `OnCreate`.
    virtual void OnQuit() {}
    /// Only after an `OnCreate`. References to this component are still valid.
    virtual void OnDestroy() {}

private:
    friend class Node;
    friend class Scene;

    static constexpr uint32_t kUnlisted = UINT32_MAX;

    /// Which per-frame callbacks `T` overrides. One that it does not still has the type of a member of this class.
    template <class T>
    static constexpr std::array<bool, kPhaseCount> PhasesOf() {
        using Inherited = void (Component::*)();
        return {!requires {requires std::is_same_v<decltype(&T::OnFixedUpdate), Inherited>;
    }
    , !requires { requires std::is_same_v<decltype(&T::OnUpdate), Inherited>; }
    , !requires { requires std::is_same_v<decltype(&T::OnLateUpdate), Inherited>; }
};
} // namespace Engine

/// Makes whichever of `OnCreate`, `OnEnable` and `OnDisable` are due.
void Refresh();
void Invoke(void (Component::*callback)());

Node* mNode = nullptr;
std::vector<RoutineHandle> mRoutines;
std::array<uint32_t, kPhaseCount> mPhaseSlots{kUnlisted, kUnlisted, kUnlisted};
std::array<bool, kPhaseCount> mPhases{};
bool mEnabled = true;
bool mCreated = false;
bool mStarted = false;
bool mRunning = false;
bool mDying = false;
}
;

} // namespace Engine
