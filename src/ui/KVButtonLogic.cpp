/*
 * Turns a button's state into its look: one material for the meshes, and an alpha for the texts
 * and sprites below it. The meshes are gathered once, at the first change of state, while texts
 * and sprites are looked up anew each time.
 */
#include "ui/KVButtonLogic.h"

#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/text/TextLabel.h"
#include "ui/toolkit/Button.h"

#include <utility>

using namespace Engine;

namespace Brickvale {

void KVButtonLogic::SetState(State state) {
    constexpr float kDisabledAlpha = 0.25f;
    const bool disabled = state == State::Disabled;

    // Must run before any material is replaced, since it reads the default look from the first
    // mesh.
    FindRenderers();
    mState = state;
    GetButton().interactable = !disabled;

    const auto& material = disabled ? disabledMaterial : (state == State::Selected ? selectMaterial : mDefaultMaterial);
    for (MeshRenderer* renderer : mRenderers) {
        if (renderer) {
            renderer->SetMaterial(material);
        }
    }

    const float alpha = disabled ? kDisabledAlpha : 1.0f;
    for (TextLabel* label : GetNode().GetComponentsInChildren<TextLabel>(Inactive::Include)) {
        label->color.a = alpha;
    }
    for (SpriteRenderer* sprite : GetNode().GetComponentsInChildren<SpriteRenderer>(Inactive::Include)) {
        sprite->color.a = alpha;
    }
}

Button& KVButtonLogic::GetButton() const {
    Button* button = GetNode().GetComponent<Button>();
    BV_ASSERT(button != nullptr);
    return *button;
}

void KVButtonLogic::Click() {
    GetButton().Clicked.Raise();
}

void KVButtonLogic::OnCreate() {
    if (hoveredViz) {
        hoveredViz->SetActive(false);
    }
}

// The flag is set even if nothing is found, so `visibleStatusObjects` must be filled before the
// first `SetState`; later additions are ignored.
void KVButtonLogic::FindRenderers() {
    if (std::exchange(mRenderersFound, true)) {
        return;
    }
    for (const Node* node : visibleStatusObjects) {
        const std::vector<MeshRenderer*> found = node->GetComponentsInChildren<MeshRenderer>(Inactive::Include);
        mRenderers.insert(mRenderers.end(), found.begin(), found.end());
    }
    if (!mRenderers.empty()) {
        mDefaultMaterial = mRenderers.front()->GetMaterial();
    }
}

} // namespace Brickvale
