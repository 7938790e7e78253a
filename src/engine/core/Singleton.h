#pragma once

#include "engine/core/Component.h"

namespace Engine {

/// A component that the scene has one of: `class Sky final : public Singleton<Sky>`. It can be reached from the
/// moment that it is added, active or not. Of several, the first made is the instance for as long as it lives.
template <class T, class Base = Component>
class Singleton : public Base {
public:
    /// Null while the scene has none.
    static T* Instance() { return sInstance && !sInstance->IsDestroyed() ? static_cast<T*>(sInstance) : nullptr; }

    ~Singleton() override {
        if (sInstance == this) {
            sInstance = nullptr;
        }
    }

protected:
    Singleton() {
        if (!Instance()) {
            MakeInstance();
        }
    }

    /// Takes over from the present instance.
    void MakeInstance() { sInstance = this; }

private:
    inline static Singleton* sInstance = nullptr;
};

} // namespace Engine
