/*
 * Builds the model that a button shows, scaled to fit and moved so that its middle stands at the
 * button's offset. ChangeMaterial destroys the old model, asks the block type for a new one,
 * measures it with MeshBounds and hands it to Dress for its particles, drawing order and
 * materials. Click and Dress both go through the picker held by GameLogic, which has to be set
 * before either runs.
 */
#include "ui/MaterialButtonLogic.h"

#include "engine/core/Node.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "input/vr/VRManager.h"
#include "presentation/ParticleSystemScaler.h"
#include "session/GameLogic.h"
#include "ui/MaterialSelectionLogic.h"
#include "world/materials/Materials.h"

#include <algorithm>
#include <optional>

using namespace Engine;

namespace Brickvale {

namespace {

/// A flower or a switch is shown up to this much larger than it is beside a full block.
constexpr float kMaxEnlargement = 1.7f;

/// In the model's own space; its cell if it has no meshes.
Bounds MeshBounds(const Node& model) {
    std::optional<Bounds> all;
    for (const MeshRenderer* part : model.GetComponentsInChildren<MeshRenderer>(Inactive::Include)) {
        if (part->mesh && part->mesh->VertexCount() > 0) {
            // Goes through world space into the model's own, so a part's place within the model
            // counts while the model's place in the world cancels out.
            const Bounds bounds =
                part->mesh->LocalBounds().Transformed(model.WorldToLocal() * part->GetNode().LocalToWorld());
            // The first box seeds the union, so the result is not stretched to reach the origin.
            all = all.value_or(bounds);
            all->Include(bounds);
        }
    }
    return all.value_or(Bounds{Vector3::Zero(), Vector3::One()});
}

} // namespace

void MaterialButtonLogic::Click() const {
    GameLogic::Instance()->materialSelection->SetMaterial(materialID);
}

Node* MaterialButtonLogic::ChangeMaterial(uint32_t value) {
    if (mModel) {
        mModel->DestroyNow();
    }
    materialID = value;
    mModel = Materials::Instance()->TypeOf(value).CreateGameObject();
    if (mModel) {
        const Bounds bounds = MeshBounds(*mModel);
        const Vector3 size = bounds.Size();
        // Brings the longest side to one unit, within the cap: a side of 2 gives 0.5, while a side
        // of 0.4 would give 2.5 and is held to 1.7.
        const float scale = std::min(1 / std::max({size.x, size.y, size.z}), kMaxEnlargement);
        mModel->SetParent(GetNode(), Keep::LocalPose);
        // The centre is scaled and turned as the model will be, so subtracting it puts the middle
        // at the offset wherever the model's origin lies.
        mModel->SetLocalPosition(offset - rotation * (bounds.Center() * scale));
        mModel->SetLocalRotation(rotation);
        mModel->SetLocalScale(Vector3::One() * scale);
        mModel->SetLayerInSubtree(GetNode().Layer());
        Dress(*mModel);
    }
    return mModel;
}

void MaterialButtonLogic::Dress(Node& model) const {
    for (ParticleSystem* effect : model.GetComponentsInChildren<ParticleSystem>(Inactive::Include)) {
        effect->settings.space = SimulationSpace::Local;
        effect->settings.prewarm = true;
        effect->Clear();
        effect->GetNode().AddComponent<ParticleSystemScaler>();
    }
    for (Drawable* part : model.GetComponentsInChildren<Drawable>(Inactive::Include)) {
        part->sortingOrder = sortingOrder;
        part->receiveShadows = false;
        part->shadowCasting = ShadowCasting::Off;
    }

    MaterialSelectionLogic& picker = *GameLogic::Instance()->materialSelection;
    const std::vector<MeshRenderer*> meshes = model.GetComponentsInChildren<MeshRenderer>(Inactive::Include);
    for (MeshRenderer* mesh : meshes) {
        const bool isReplaced = replaceMaterial && mesh == meshes.front();
        mesh->SetMaterial(isReplaced ? replaceMaterial : picker.ShowcaseCopyOf(mesh->GetMaterial()));
    }
}

void MaterialButtonLogic::Wear(Node& mark, float scale) const {
    mark.SetParent(GetNode(), Keep::LocalPose);
    mark.SetLocalPosition({});
    mark.SetLocalScale(Vector3::One() * scale);
    mark.SetActive(true);
    if (ParticleSystem* effect = mark.GetComponent<ParticleSystem>(); effect && VRManager::IsVREnabled()) {
        effect->Play();
    }
}

} // namespace Brickvale
