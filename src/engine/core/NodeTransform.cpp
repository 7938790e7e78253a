/*
 * Keeps each node's local position, rotation and scale as the truth, and its world matrix and
 * rotation as a cache. Setters in world space convert to local values and pass through the local
 * setters, which mark the subtree stale. Readers rebuild the cache on demand, parents first.
 */
#include "engine/core/Node.h"

#include <algorithm>

namespace Engine {

void Node::SetLocalPosition(Vector3 position) {
    mLocalPosition = position;
    InvalidateWorldTransform();
}

void Node::SetLocalRotation(Quaternion rotation) {
    // Keeps rounding errors from building up over repeated turns.
    mLocalRotation = Normalized(rotation);
    InvalidateWorldTransform();
}

void Node::SetLocalScale(Vector3 scale) {
    mLocalScale = scale;
    InvalidateWorldTransform();
}

Quaternion Node::Rotation() const {
    RefreshWorldTransform();
    return mWorldRotation;
}

Vector3 Node::WorldScale() const {
    return mParent ? Scale(mParent->WorldScale(), mLocalScale) : mLocalScale;
}

void Node::SetPosition(Vector3 position) {
    SetLocalPosition(mParent ? mParent->InverseTransformPoint(position) : position);
}

void Node::SetRotation(Quaternion rotation) {
    SetLocalRotation(mParent ? Inverse(mParent->Rotation()) * rotation : rotation);
}

void Node::SetPose(Vector3 position, Quaternion rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

void Node::LookAt(Vector3 target, Vector3 up) {
    // A target at the node's own position gives no direction, so the rotation is left alone.
    if (!Approximately(target, Position())) {
        SetRotation(Quaternion::LookRotation(target - Position(), up));
    }
}

void Node::RotateAround(Vector3 pivot, Vector3 axis, float degrees) {
    const Quaternion turn = Quaternion::FromAngleAxis(degrees, axis);
    // Both arguments are worked out from the old pose before `SetPose` changes it.
    SetPose(pivot + turn * (Position() - pivot), turn * Rotation());
}

const Matrix4& Node::LocalToWorld() const {
    RefreshWorldTransform();
    return mLocalToWorld;
}

Vector3 Node::InverseTransformPoint(Vector3 world) const {
    // Undone level by level, which keeps more precision far from the origin than an inverted matrix does.
    const Vector3 inParent = mParent ? mParent->InverseTransformPoint(world) : world;
    // Undoes the steps of composing in reverse: at position 10 with scale 2 and no turn, 14
    // becomes 4, then 2. A flattened axis gives 0 instead of a division by zero.
    Vector3 local = Inverse(mLocalRotation) * (inParent - mLocalPosition);
    for (int axis = 0; axis < 3; ++axis) {
        local[axis] = mLocalScale[axis] != 0.0f ? local[axis] / mLocalScale[axis] : 0.0f;
    }
    return local;
}

uint32_t Node::TransformVersion() const {
    // Without this refresh the count would stand still after a change, as it only rises when the
    // cache is rebuilt.
    RefreshWorldTransform();
    return mTransformVersion;
}

void Node::AddTransformWatcher(TransformWatcher& watcher) {
    mTransformWatchers.push_back(&watcher);
}

void Node::RemoveTransformWatcher(TransformWatcher& watcher) {
    std::erase(mTransformWatchers, &watcher);
}

void Node::InvalidateWorldTransform() {
    // A stale node's descendants are stale already, so the walk can stop. This is also why
    // watchers hear of only the first change after a reading.
    if (std::exchange(mWorldStale, true)) {
        return;
    }
    for (TransformWatcher* watcher : mTransformWatchers) {
        watcher->OnTransformStale(*this);
    }
    for (const auto& child : mChildren) {
        child->InvalidateWorldTransform();
    }
}

void Node::RefreshWorldTransform() const {
    if (!mWorldStale) {
        return;
    }
    mLocalToWorld = Matrix4::Compose(mLocalPosition, mLocalRotation, mLocalScale);
    mWorldRotation = mLocalRotation;
    if (mParent) {
        // Refreshes the parent too, so a fresh node never has a stale ancestor. The next line
        // relies on it when it reads the parent's cached rotation directly.
        mLocalToWorld = mParent->LocalToWorld() * mLocalToWorld;
        mWorldRotation = mParent->mWorldRotation * mWorldRotation;
    }
    mWorldStale = false;
    ++mTransformVersion;
}

} // namespace Engine
