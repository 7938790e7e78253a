/*
 * Builds, rearranges, searches and tears down the scene tree. Each node is owned by its parent's
 * child list, so a move hands that ownership over while the node's address stays the same.
 * Whatever can alter activity ends in `RefreshActivity`, which settles the flags of the subtree
 * before components are told. Destroyed nodes go to the scene's graveyard instead of being freed
 * on the spot.
 */
#include "engine/core/Node.h"

#include "engine/core/Scene.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace Engine {

namespace {

// Hands over ownership of an item that must be in the list. The order of the others is kept, which
// sibling order relies on.
template <class T>
std::unique_ptr<T> TakeOut(std::vector<std::unique_ptr<T>>& owners, const T& item) {
    const auto position = std::ranges::find(owners, &item, &std::unique_ptr<T>::get);
    BV_ASSERT(position != owners.end());
    std::unique_ptr<T> taken = std::move(*position);
    owners.erase(position);
    return taken;
}

} // namespace

// A child starts inactive in the tree, so that the first refresh in `AddChild` counts as a change
// and reaches its components. The layer is copied once and does not follow the parent's later.
Node::Node(Scene& scene, Node* parent, std::string nodeName)
    : name(std::move(nodeName)), mScene(scene), mParent(parent), mLayer(parent ? parent->mLayer : 0),
      mActiveInTree(parent == nullptr) {}

Node::~Node() = default;

std::string Node::Path() const {
    // The root's own name is left out unless the node is the root itself: a Camera in a Head below
    // the root gives "Head/Camera", which suits `Find` on the root.
    return mParent && mParent->mParent ? mParent->Path() + '/' + name : name;
}

Node& Node::AddChild(std::string childName, const NodeBuilder& build) {
    // The constructor is private, out of reach of `std::make_unique`.
    Node& child = *mChildren.emplace_back(new Node(mScene, this, std::move(childName)));
    if (build) {
        child.mBuilding = true;
        try {
            build(child);
        } catch (...) {
            // A half-built child is still held inactive here, so it is taken down without ever
            // having been active.
            child.DestroyNow();
            throw;
        }
        child.mBuilding = false;
    }
    child.RefreshActivity();
    return child;
}

Node& Node::Instantiate(const Template& source, const NodeBuilder& prepare) {
    BV_ASSERT(source.build != nullptr);
    // Both builders run inside the one build step, so no component is created before `prepare` is
    // done.
    return AddChild(source.name, [&](Node& node) {
        source.build(node);
        if (prepare) {
            prepare(node);
        }
    });
}

Node& Node::Instantiate(const Template& source, Vector3 position, Quaternion rotation) {
    return Instantiate(source, [&](Node& node) { node.SetPose(position, rotation); });
}

void Node::SetParent(Node& parent, Keep keep) {
    if (&parent == mParent || mDying) {
        return;
    }
    // Moving a node below itself would cut the subtree off in a cycle.
    BV_ASSERT(!parent.IsWithin(*this));
    // Read before the move, as the same calls would afterwards answer relative to the new parent.
    const Vector3 position = Position();
    const Quaternion rotation = Rotation();
    const Vector3 scale = WorldScale();

    // `Detach` looks in the old parent's list, so it must run before `mParent` changes.
    parent.mChildren.push_back(Detach());
    mParent = &parent;
    InvalidateWorldTransform();

    if (keep == Keep::WorldPose) {
        const Vector3 parentScale = parent.WorldScale();
        for (int axis = 0; axis < 3; ++axis) {
            // Scale 2 under a parent of scale 4 becomes 0.5 locally. An axis that the parent
            // flattens to zero cannot be restored and keeps its local scale.
            if (parentScale[axis] != 0.0f) {
                mLocalScale[axis] = scale[axis] / parentScale[axis];
            }
        }
        SetPose(position, rotation);
    }
    // Comes last, so that callbacks see the node at its final pose.
    RefreshActivity();
}

bool Node::IsWithin(const Node& ancestor) const {
    return this == &ancestor || (mParent && mParent->IsWithin(ancestor));
}

std::vector<Node*> Node::Children() const {
    std::vector<Node*> children(mChildren.size());
    std::ranges::transform(mChildren, children.begin(), &std::unique_ptr<Node>::get);
    return children;
}

// The index counts the siblings without this node: moving A to 1 in A, B, C gives B, A, C. Too
// large an index means last. Not for the root, which has no siblings.
void Node::SetSiblingIndex(size_t index) {
    std::unique_ptr<Node> self = Detach();
    auto& siblings = mParent->mChildren;
    siblings.insert(siblings.begin() + std::min(index, siblings.size()), std::move(self));
}

Node* Node::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    for (const auto& child : mChildren) {
        if (child->name != path.substr(0, slash)) {
            continue;
        }
        // A failed branch does not end the search: with two children named "Head", "Head/Camera"
        // is found even if only the second has a Camera.
        if (Node* match = slash == std::string_view::npos ? child.get() : child->Find(path.substr(slash + 1))) {
            return match;
        }
    }
    return nullptr;
}

Node* Node::FindInSubtree(Inactive inactive, const std::function<bool(const Node&)>& accept) const {
    // Nothing below a node that is inactive in the tree can be active, so the whole branch is
    // skipped.
    if (!IsSearched(inactive)) {
        return nullptr;
    }
    if (accept(*this)) {
        return const_cast<Node*>(this);
    }
    for (const auto& child : mChildren) {
        if (Node* match = child->FindInSubtree(inactive, accept)) {
            return match;
        }
    }
    return nullptr;
}

void Node::SetActive(bool active) {
    if (std::exchange(mActive, active) != active) {
        RefreshActivity();
    }
}

void Node::SetLayer(int layer) {
    BV_ASSERT(layer >= 0 && layer < kLayerCount);
    mLayer = static_cast<uint8_t>(layer);
}

void Node::SetLayerInSubtree(int layer) {
    SetLayer(layer);
    for (const auto& child : mChildren) {
        child->SetLayerInSubtree(layer);
    }
}

void Node::DestroyAfter(float seconds) {
    mScene.mDoomedNodes.push_back({this, Time::Now() + seconds});
}

void Node::DestroyNow() {
    // Set first, so that a callback that destroys this node again returns at once, and so that the
    // refresh below turns the subtree inactive before its components are destroyed.
    if (std::exchange(mDying, true)) {
        return;
    }
    RefreshActivity();
    // Asked for again until none is left, as an `OnDestroy` may add, or move in, further components. One that moves a
    // node out of the subtree rescues it.
    bool destroyedAny = true;
    while (std::exchange(destroyedAny, false)) {
        // The subtree is inactive by now, so a search that skips inactive nodes would find
        // nothing.
        for (Component* component : GetComponentsInChildren<Component>(Inactive::Include)) {
            // The list is a snapshot: an earlier callback may have destroyed this component
            // already, or moved its node away.
            if (!component->mDying && component->GetNode().IsWithin(*this)) {
                component->DestroyNow();
                destroyedAny = true;
            }
        }
    }
    MarkSubtreeDestroyed();
    if (mParent) {
        // Kept alive here, since callers further up the stack may still be using the node.
        mScene.mGraveyard.push_back(Detach());
    }
}

Component& Node::Adopt(std::unique_ptr<Component> component, std::array<bool, Component::kPhaseCount> phases) {
    Component& adopted = *mComponents.emplace_back(std::move(component));
    // Node and phases must be in place before `Refresh`, which may run the component's first
    // callbacks.
    adopted.mNode = this;
    adopted.mPhases = phases;
    adopted.Refresh();
    return adopted;
}

std::unique_ptr<Component> Node::Release(const Component& component) {
    return TakeOut(mComponents, component);
}

std::unique_ptr<Node> Node::Detach() {
    return TakeOut(mParent->mChildren, *this);
}

void Node::RefreshActivity() {
    // All flags change before the first callback, so that each sees the tree as it will be.
    std::vector<Component*> affected;
    PropagateActivity(affected);
    for (Component* component : affected) {
        component->Refresh();
    }
}

void Node::PropagateActivity(std::vector<Component*>& affected) {
    const bool active = mActive && !mBuilding && !mDying && (!mParent || mParent->mActiveInTree);
    // Descendants depend on this node only through this flag, so if it stays the same, theirs do
    // too. A child switched off by its own flag thus stays untouched when its parent wakes.
    if (std::exchange(mActiveInTree, active) == active) {
        return;
    }
    for (const auto& component : mComponents) {
        affected.push_back(component.get());
    }
    // Follows this node's own update, because children read their parent's flag.
    for (const auto& child : mChildren) {
        child->PropagateActivity(affected);
    }
}

void Node::MarkSubtreeDestroyed() {
    mDying = true;
    MarkDestroyed();
    for (const auto& child : mChildren) {
        child->MarkSubtreeDestroyed();
    }
}

} // namespace Engine
