/*
 * Lends out node copies from a queue: `Get` takes from the front and `Free` appends at the back.
 * If the queue runs dry, `Get` makes a copy that first enters the queue when it is freed. The two
 * flags must mean the same in all three places that use them, since `Get` undoes what `Free` and
 * `MakeIdleCopy` set up.
 */
#include "foundation/KVPool.h"

#include "engine/core/Scene.h"

namespace KVCommon {

using namespace Engine;

KVPool::KVPool(Template source, bool activate, bool useParenting)
    : mTemplate(std::move(source)), mUseActivate(activate), mUseParenting(useParenting) {}

KVPool& KVPool::CreatePool(Template source, bool activate, bool useParenting) {
    // The name is read here, before `source` is moved into the component.
    Node& holder = Scene::Current().Root().AddChild("[KVPool]:" + source.name);
    holder.SetActive(false);
    return holder.AddComponent<KVPool>(std::move(source), activate, useParenting);
}

KVPool& KVPool::CreatePoolAndInit(Template source, int capacity, bool activate, bool useParenting) {
    KVPool& pool = CreatePool(std::move(source), activate, useParenting);
    pool.Init(capacity);
    return pool;
}

void KVPool::Init(int capacity, CopyCallback additionalInit) {
    mAdditionalInit = std::move(additionalInit);
    mIdle.clear();
    for (int made = 0; made < capacity; ++made) {
        mIdle.emplace_back(MakeIdleCopy());
    }
}

Node& KVPool::Get() {
    Node* copy = nullptr;
    // Entries that read as null are discarded on the way to a usable copy.
    while (!copy && !mIdle.empty()) {
        copy = mIdle.front();
        mIdle.pop_front();
    }
    if (!copy) {
        copy = &MakeIdleCopy();
    }
    // Moving comes before switching on, because under the inactive holder the copy would stay
    // inactive in the scene.
    if (mUseParenting) {
        copy->SetParent(GetScene().Root());
    }
    if (mUseActivate) {
        copy->SetActive(true);
    }
    return *copy;
}

void KVPool::Free(Node& copy) {
    mIdle.emplace_back(copy);
    if (mUseActivate) {
        copy.SetActive(false);
    }
    if (mUseParenting) {
        copy.SetParent(GetNode());
    }
}

Node& KVPool::MakeIdleCopy() {
    Node& parent = mUseParenting ? GetNode() : GetScene().Root();
    return parent.Instantiate(mTemplate, [this](Node& copy) {
        if (mAdditionalInit) {
            mAdditionalInit(copy);
        }
        if (mUseActivate) {
            copy.SetActive(false);
        }
    });
}

} // namespace KVCommon
