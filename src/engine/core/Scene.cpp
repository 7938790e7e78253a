/*
 * Keeps the lists through which components are called and nodes destroyed. `Enlist` puts a new
 * component in `mUnstarted`; `StartNewComponents` then moves it to a list for each phase it takes
 * part in, and `RunPhase` walks those. Callbacks may add, remove or destroy components at any
 * point, so the loops go by index, departures leave holes, and destroyed objects are freed later
 * from the graveyard.
 */
#include "engine/core/Scene.h"

#include "engine/core/Application.h"
#include "engine/core/Time.h"

namespace Engine {

Scene::Scene() : mRoot(*this, nullptr, "Scene") {}

Scene::~Scene() = default;

Scene& Scene::Current() {
    return Application::Current().GetScene();
}

void Scene::Build(const NodeBuilder& build) {
    mRoot.SetActive(false);
    build(mRoot);
    mRoot.SetActive(true);
}

Node* Scene::FindNode(std::string_view name, Inactive inactive) const {
    return mRoot.FindInSubtree(inactive, [&](const Node& node) { return node.name == name; });
}

void Scene::StartNewComponents() {
    // By index, as an `OnStart` may add more.
    for (size_t i = 0; i < mUnstarted.size(); ++i) {
        Component* component = mUnstarted[i];
        // A destroyed component reads as null here. Setting `mStarted` within the test lets a
        // component that is listed twice start only once.
        if (component && component->mRunning && !std::exchange(component->mStarted, true)) {
            // With `mStarted` set, this adds to the phase lists instead of `mUnstarted`. It comes
            // before `OnStart`, so that a `Delist` during that call has something to undo.
            Enlist(*component);
            component->Invoke(&Component::OnStart);
        }
    }
    mUnstarted.clear();
}

void Scene::RunPhase(Component::Phase phase) {
    // Indexed by `Component::Phase`, so the order must match that of its enumerators.
    static constexpr void (Component::*kCallbacks[])() = {&Component::OnFixedUpdate, &Component::OnUpdate,
                                                          &Component::OnLateUpdate};
    const auto index = static_cast<size_t>(phase);
    // Holes are closed before the loop and not during it, when moving entries would skip a
    // component.
    CloseHoles(index);
    const std::vector<Component*>& components = mPhaseLists[index].components;
    // The count is fixed first: a component that joins during the phase is appended beyond it and
    // has its first call in the next run.
    for (size_t i = 0, count = components.size(); i < count; ++i) {
        if (Component* component = components[i]) {
            component->Invoke(kCallbacks[index]);
        }
    }
}

void Scene::DestroyDoomed() {
    const double now = Time::Now();
    // The size is read anew each time, so a node that is doomed during the loop and already due
    // goes in the same pass.
    for (size_t i = 0; i < mDoomedNodes.size(); ++i) {
        if (Node* node = mDoomedNodes[i].time <= now ? mDoomedNodes[i].node.Get() : nullptr) {
            node->DestroyNow();
        }
    }
    // Drops entries whose node is gone, whether destroyed here or elsewhere. Nodes whose time has
    // not come stay.
    std::erase_if(mDoomedNodes, [](const DoomedNode& doomed) { return !doomed.node; });

    // The list is taken out first, so components doomed during this loop wait for the next call.
    // Each reference is read in its turn and is null if an earlier step destroyed the component.
    for (Component* component : std::exchange(mDoomedComponents, {})) {
        if (component) {
            component->DestroyNow();
        }
    }
    EmptyGraveyard();
}

void Scene::NotifyQuit() {
    for (Component* component : FindComponents<Component>(Inactive::Include)) {
        if (component->mCreated && !component->mDying) {
            component->Invoke(&Component::OnQuit);
        }
    }
}

void Scene::Clear() {
    mRoot.DestroyNow();
    EmptyGraveyard();
}

void Scene::Enlist(Component& component) {
    // `StartNewComponents` calls again once the component counts as started.
    if (!component.mStarted) {
        mUnstarted.emplace_back(component);
        return;
    }
    for (size_t phase = 0; phase < Component::kPhaseCount; ++phase) {
        if (component.mPhases[phase]) {
            std::vector<Component*>& components = mPhaseLists[phase].components;
            // Remembered so that `Delist` finds the entry without a search.
            component.mPhaseSlots[phase] = static_cast<uint32_t>(components.size());
            components.push_back(&component);
        }
    }
}

// Overwrites entries with null instead of erasing them, as `RunPhase` may be walking the list and
// the other components' slots must hold. A second call finds `kUnlisted` and does nothing.
void Scene::Delist(Component& component) {
    for (size_t phase = 0; phase < Component::kPhaseCount; ++phase) {
        const uint32_t slot = std::exchange(component.mPhaseSlots[phase], Component::kUnlisted);
        if (slot != Component::kUnlisted) {
            mPhaseLists[phase].components[slot] = nullptr;
            mPhaseLists[phase].hasHoles = true;
        }
    }
}

void Scene::CloseHoles(size_t phase) {
    PhaseList& list = mPhaseLists[phase];
    if (!std::exchange(list.hasHoles, false)) {
        return;
    }
    std::erase(list.components, nullptr);
    // Entries have moved up, so their slots are renewed: when B leaves A, B, C, the slot of C
    // changes from 2 to 1.
    for (uint32_t slot = 0; slot < list.components.size(); ++slot) {
        list.components[slot]->mPhaseSlots[phase] = slot;
    }
}

void Scene::EmptyGraveyard() {
    // In the order of destruction, so that a component's node outlives it. A destructor may destroy more.
    for (size_t i = 0; i < mGraveyard.size(); ++i) {
        // Moved out before it is destroyed, as a destructor that adds to `mGraveyard` may
        // reallocate the vector.
        const std::unique_ptr<Object> object = std::move(mGraveyard[i]);
    }
    mGraveyard.clear();
}

} // namespace Engine
