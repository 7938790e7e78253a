/*
 * Compares each toggle's value with the one last polled and raises Changed on a difference, so a
 * value set and set back between two polls goes unreported.
 */
#include "foundation/BoolToggle.h"

#include "engine/core/Scene.h"

namespace KVCommon {

using namespace Engine;

void BoolToggle::AddToManager() {
    BoolToggleManager::Obtain().Add(*this);
}

void BoolToggle::Update() {
    if (mValue != mPolledValue) {
        Changed.Raise(mValue);
    }
    UpdateWithoutHandler();
}

BoolToggleManager& BoolToggleManager::Obtain() {
    BoolToggleManager* manager = Instance();
    return manager ? *manager : Scene::Current().Root().AddChild("BoolToggleManager").AddComponent<BoolToggleManager>();
}

void BoolToggleManager::OnUpdate() {
    // By index, since a handler may register further toggles.
    for (size_t index = 0; index < mToggles.size(); ++index) {
        if (BoolToggle* toggle = mToggles[index]) {
            toggle->Update();
        }
    }
    // Dead toggles are dropped only after the loop, so that no index shifts while handlers run.
    std::erase_if(mToggles, [](const Ref<BoolToggle>& toggle) { return !toggle; });
}

} // namespace KVCommon
