#pragma once

#include "engine/core/Node.h"
#include "engine/core/RoutineScheduler.h"

namespace Engine {

/// Owns the tree of nodes and calls their components through the frame. Main thread only.
class Scene {
public:
    Scene();
    Scene(const Scene&) = delete;
    ~Scene();

    /// The current application's scene.
    static Scene& Current();

    /// Always active and at the origin. Top-level nodes are its children.
    Node& Root() { return mRoot; }

    /// Lets `build` add to the root, and runs no `OnCreate` until it is through. For a scene that is still empty.
    void Build(const NodeBuilder& build);

    /// The first in scene order, or null.
    template <class T>
    T* FindComponent(Inactive inactive = Inactive::Skip) const {
        return mRoot.GetComponentInChildren<T>(inactive);
    }

    template <class T>
    std::vector<T*> FindComponents(Inactive inactive = Inactive::Skip) const {
        return mRoot.GetComponentsInChildren<T>(inactive);
    }

    /// The first node of exactly that name in scene order, or null.
    Node* FindNode(std::string_view name, Inactive inactive = Inactive::Skip) const;

private:
    friend class Application;
    friend class Component;
    friend class Node;

    struct DoomedNode {
        Ref<Node> node;
        double time = 0.0;
    };

    /// The components with work in one phase, in the order in which they joined. One that leaves leaves a hole.
    struct PhaseList {
        std::vector<Component*> components;
        bool hasHoles = false;
    };

    void StartNewComponents();
    void RunPhase(Component::Phase phase);
    void DestroyDoomed();
    void NotifyQuit();
    void Clear();

    void Enlist(Component& component);
    void Delist(Component& component);
    void CloseHoles(size_t phase);
    void EmptyGraveyard();

    Node mRoot;
    RoutineScheduler mRoutines;
    std::vector<Ref<Component>> mUnstarted;
    std::array<PhaseList, Component::kPhaseCount> mPhaseLists;
    std::vector<DoomedNode> mDoomedNodes;
    std::vector<Ref<Component>> mDoomedComponents;
    /// Destroyed this frame and not yet freed.
    std::vector<std::unique_ptr<Object>> mGraveyard;
};

} // namespace Engine
