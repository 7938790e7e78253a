#pragma once

#include "engine/core/Error.h"

#include <concepts>
#include <cstddef>
#include <memory>

namespace Engine {

/// Base of whatever a `Ref` can point to and an `Event` can be subscribed by. A copy is a new object, unknown to the
/// references to its original.
class Object {
public:
    /// Outlives the object, and reads false once it is destroyed.
    using AliveFlag = std::shared_ptr<const bool>;

    virtual ~Object() { MarkDestroyed(); }

    bool IsDestroyed() const { return !*mAlive; }
    AliveFlag GetAliveFlag() const { return mAlive; }

protected:
    Object() = default;
    Object(const Object&) {}
    Object& operator=(const Object&) { return *this; }

    /// Empties all references now, ahead of the destructor.
    void MarkDestroyed() { *mAlive = false; }

private:
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

/// A pointer to an `Object` that reads as null once the object is destroyed. It owns nothing. `T` may be incomplete
/// where the reference is only declared or read.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : mObject(object), mAlive(object ? object->GetAliveFlag() : nullptr) {}

    template <class U>
    requires std::convertible_to<U*, T*> Ref(U& object) : Ref(&object) {}

    template <class U>
    requires std::convertible_to<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return mAlive && *mAlive ? mObject : nullptr; }
    operator T*() const { return Get(); }
    T& operator*() const { return *operator->(); }

    T* operator->() const {
        BV_ASSERT(mAlive && *mAlive);
        return mObject;
    }

private:
    T* mObject = nullptr;
    Object::AliveFlag mAlive;
};

} // namespace Engine
