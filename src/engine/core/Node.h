#pragma once

#include "engine/core/Component.h"
#include "engine/math/Matrix4.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// Cameras and physics queries select nodes by layer, one bit each in a mask.
using LayerMask = uint32_t;
inline constexpr int kLayerCount = 32;
inline constexpr LayerMask kAllLayers = ~LayerMask{0};

constexpr LayerMask MaskOf(int layer) {
    return LayerMask{1} << layer;
}

/// Whether a search looks at nodes that are inactive in the tree.
enum class Inactive { Skip, Include };

/// What stays the same when a node changes its parent.
enum class Keep { WorldPose, LocalPose };

/// Fills a node that is held inactive meanwhile, so that all is wired before the first `OnCreate`.
using NodeBuilder = std::function<void(Node&)>;

/// A named recipe for a node. `Node::Instantiate` clones it.
struct Template {
    std::string name;
    NodeBuilder build;

    explicit operator bool() const { return build != nullptr; }
};

/// Hears that the world transform of a node that it watches may have changed: the node's own, or an ancestor's, was
/// set. It is told when the transform was read and then changes: once, however often it changes before it is read
/// again, which is when a cache of it would be refreshed. Main thread only.
class TransformWatcher {
public:
    /// It must neither read nor change the scene.
    virtual void OnTransformStale(Node& node) = 0;

protected:
    ~TransformWatcher() = default;
};

/// A place in the scene tree: a name, a transform, ordered children and components. Main thread only.
class Node final : public Object {
public:
    std::string name;

    Node(const Node&) = delete;
    ~Node() override;

    Scene& GetScene() const { return mScene; }
    /// The names from the root down, joined by '/'.
    std::string Path() const;

    /// A new last child, on this node's layer.
    Node& AddChild(std::string childName, const NodeBuilder& build = {});
    /// A new last child from the template; `prepare` runs after the template's own builder, and before `OnCreate`.
    Node& Instantiate(const Template& source, const NodeBuilder& prepare = {});
    /// The same at a pose in world space.
    Node& Instantiate(const Template& source, Vector3 position, Quaternion rotation = {});

    /// Null only for the scene's root.
    Node* Parent() const { return mParent; }
    void SetParent(Node& parent, Keep keep = Keep::WorldPose);
    /// True for the node itself too.
    bool IsWithin(const Node& ancestor) const;
    size_t ChildCount() const { return mChildren.size(); }
    Node& Child(size_t index) const { return *mChildren.at(index); }
    /// A copy of the list, so that the tree may change while it is walked.
    std::vector<Node*> Children() const;
    void SetSiblingIndex(size_t index);
    /// The descendant at a path such as "Head/Camera", active or not; null if there is none.
    Node* Find(std::string_view path) const;

    /// The node's own flag.
    bool IsActive() const { return mActive; }
    /// Its own flag and those of all its ancestors.
    bool IsActiveInTree() const { return mActiveInTree; }
    /// Runs `OnCreate`, `OnEnable` or `OnDisable` at once, down the subtree.
    void SetActive(bool active);

    int Layer() const { return mLayer; }
    void SetLayer(int layer);
    void SetLayerInSubtree(int layer);

    /// Destroys the subtree at the end of the frame.
    void Destroy() { DestroyAfter(0.0f); }
    /// Destroys the subtree at the end of the frame in which that much game time has passed.
    void DestroyAfter(float seconds);
    /// Its memory stays valid until the end of the frame.
    void DestroyNow();

    /// On a node that is active in the tree, `OnCreate` and `OnEnable` have run when this returns.
    template <std::derived_from<Component> T, class... Args>
    T& AddComponent(Args&&... arguments) {
        return static_cast<T&>(Adopt(std::make_unique<T>(std::forward<Args>(arguments)...), Component::PhasesOf<T>()));
    }

    /// The first component that is a `T`, or null. `T` may be an interface.
    template <class T>
    T* GetComponent() const {
        for (const auto& component : mComponents) {
            if (T* match = dynamic_cast<T*>(component.get())) {
                return match;
            }
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> matches;
        CollectComponents(matches);
        return matches;
    }

    /// Searches this node and its descendants in scene order: depth first, parents before children.
    template <class T>
    T* GetComponentInChildren(Inactive inactive = Inactive::Skip) const {
        T* match = nullptr;
        FindInSubtree(inactive, [&](const Node& node) { return (match = node.GetComponent<T>()) != nullptr; });
        return match;
    }

    template <class T>
    std::vector<T*> GetComponentsInChildren(Inactive inactive = Inactive::Skip) const {
        std::vector<T*> matches;
        FindInSubtree(inactive, [&](const Node& node) {
            node.CollectComponents(matches);
            return false;
        });
        return matches;
    }

    /// Searches this node, then its ancestors from the nearest.
    template <class T>
    T* GetComponentInParents(Inactive inactive = Inactive::Skip) const {
        for (const Node* node = this; node; node = node->mParent) {
            if (T* match = node->IsSearched(inactive) ? node->GetComponent<T>() : nullptr) {
                return match;
            }
        }
        return nullptr;
    }

    /// The first node in scene order, from this one on, that `accept` likes. It must not change the tree.
    Node* FindInSubtree(Inactive inactive, const std::function<bool(const Node&)>& accept) const;

    Vector3 LocalPosition() const { return mLocalPosition; }
    Quaternion LocalRotation() const { return mLocalRotation; }
    Vector3 LocalScale() const { return mLocalScale; }
    void SetLocalPosition(Vector3 position);
    void SetLocalRotation(Quaternion rotation);
    void SetLocalScale(Vector3 scale);

    /// In world space.
    Vector3 Position() const { return LocalToWorld().Translation(); }
    Quaternion Rotation() const;
    /// The product of the scales down to this node; exact unless a turned child sits under an uneven scale.
    Vector3 WorldScale() const;
    void SetPosition(Vector3 position);
    void SetRotation(Quaternion rotation);
    void SetPose(Vector3 position, Quaternion rotation);
    void LookAt(Vector3 target, Vector3 up = Vector3::Up());
    /// Swings the node about an axis through `pivot`, both in world space.
    void RotateAround(Vector3 pivot, Vector3 axis, float degrees);

    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }

    const Matrix4& LocalToWorld() const;
    Matrix4 WorldToLocal() const { return Inverse(LocalToWorld()); }
    Vector3 TransformPoint(Vector3 local) const { return LocalToWorld().TransformPoint(local); }
    Vector3 InverseTransformPoint(Vector3 world) const;
    /// Directions are only turned, never scaled.
    Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return Inverse(Rotation()) * world; }

    /// Differs from its last reading whenever the world transform may have changed, for those who cache it.
    uint32_t TransformVersion() const;
    /// It must be removed before it is destroyed.
    void AddTransformWatcher(TransformWatcher& watcher);
    void RemoveTransformWatcher(TransformWatcher& watcher);

private:
    friend class Component;
    friend class Scene;

    Node(Scene& scene, Node* parent, std::string nodeName);

    template <class T>
    void CollectComponents(std::vector<T*>& matches) const {
        for (const auto& component : mComponents) {
            if (T* match = dynamic_cast<T*>(component.get())) {
                matches.push_back(match);
            }
        }
    }

    bool IsSearched(Inactive inactive) const { return mActiveInTree || inactive == Inactive::Include; }
    Component& Adopt(std::unique_ptr<Component> component, std::array<bool, Component::kPhaseCount> phases);
    std::unique_ptr<Component> Release(const Component& component);
    std::unique_ptr<Node> Detach();
    void RefreshActivity();
    void PropagateActivity(std::vector<Component*>& affected);
    void MarkSubtreeDestroyed();
    void InvalidateWorldTransform();
    void RefreshWorldTransform() const;

    Scene& mScene;
    Node* mParent;
    std::vector<std::unique_ptr<Node>> mChildren;
    std::vector<std::unique_ptr<Component>> mComponents;

    Vector3 mLocalPosition;
    Quaternion mLocalRotation;
    Vector3 mLocalScale = Vector3::One();
    mutable Matrix4 mLocalToWorld;
    mutable Quaternion mWorldRotation;
    mutable uint32_t mTransformVersion = 0;
    /// When set, it is set on all descendants too.
    mutable bool mWorldStale = true;
    std::vector<TransformWatcher*> mTransformWatchers;

    uint8_t mLayer = 0;
    bool mActive = true;
    bool mActiveInTree = false;
    bool mBuilding = false;
    bool mDying = false;
};

} // namespace Engine
