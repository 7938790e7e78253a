#pragma once

#include "engine/core/Node.h"

#include <deque>
#include <functional>

namespace KVCommon {

/// Keeps idle copies of one template, so that short-lived objects are reused rather than built and destroyed.
/// It sits on an inactive holder node of its own, hands out the copy that has been idle longest, and never refuses.
class KVPool final : public Engine::Component {
public:
    using CopyCallback = std::function<void(Engine::Node&)>;

    /// With `activate`, idle copies are switched off. With `useParenting`, they are children of the holder, and are
    /// moved to the scene's root when handed out.
    KVPool(Engine::Template source, bool activate, bool useParenting);

    /// An empty pool on a new holder below the scene's root.
    static KVPool& CreatePool(Engine::Template source, bool activate = true, bool useParenting = true);
    static KVPool& CreatePoolAndInit(Engine::Template source, int capacity, bool activate = true,
                                     bool useParenting = true);

    /// Forgets the idle copies and makes `capacity` new ones. `additionalInit` runs once on every copy made from now
    /// on, before its first `OnCreate`.
    void Init(int capacity, CopyCallback additionalInit = {});

    /// The caller has the copy until it comes back through `Free`.
    Engine::Node& Get();
    /// Takes any node, but none that is idle already.
    void Free(Engine::Node& copy);

    /// The idle copies, oldest first.
    const std::deque<Engine::Ref<Engine::Node>>& Pool() const { return mIdle; }
    int PoolSize() const { return static_cast<int>(mIdle.size()); }
    bool UseActivate() const { return mUseActivate; }

private:
    Engine::Node& MakeIdleCopy();

    Engine::Template mTemplate;
    CopyCallback mAdditionalInit;
    std::deque<Engine::Ref<Engine::Node>> mIdle;
    bool mUseActivate;
    bool mUseParenting;
};

} // namespace KVCommon
