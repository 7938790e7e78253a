/*
 * Fills one gallery button from a world's data and preview texture. SetInfo writes the labels and
 * stars, hides the parts that mean nothing without a world, and keeps the ProjectInfo;
 * SetPreviewImage shows or hides the picture, and PreviewImage goes by that same visibility.
 */
#include "online/gallery/GalleryButtonLogic.h"

#include "engine/core/Node.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/text/TextLabel.h"
#include "online/gallery/RatingLogic.h"
#include "ui/KVButtonLogic.h"

using namespace Engine;

namespace Brickvale {
namespace {

/// The service may report any number, and the bar would draw it.
float StarsOf(const ProjectInfo& world) {
    // With no ratings, or with a NaN, which fails the comparison, the bar gets 0; a value above
    // kMaxStars is cut to it.
    const bool isRated = world.ratingcount > 0 && world.overallrating > 0.0;
    return isRated ? static_cast<float>(std::min<double>(world.overallrating, kMaxStars)) : 0.0f;
}

} // namespace

void GalleryButtonLogic::SetInfo(std::shared_ptr<Texture> tex, ProjectInfo::Shared pi) {
    worldName->text = pi ? pi->name : "";
    gameMode->text = pi ? "Creative" : "";
    if (pi) {
        worldID->text = std::to_string(pi->dbid);
        downloadNum->text = std::to_string(pi->downloads);
        rl->SetAmount(StarsOf(*pi));
    }
    // An empty slot keeps its old number texts, so these nodes are hidden.
    for (Node* node : {&worldID->GetNode(), downloadNum->GetNode().Parent(), rl->GetNode().Parent()}) {
        node->SetActive(pi != nullptr);
    }
    SetPreviewImage(std::move(tex));
    // Moved last, since pi is read up to here.
    mAssignedProjectInfo = std::move(pi);
}

std::shared_ptr<Texture> GalleryButtonLogic::PreviewImage() const {
    return previewImage->GetNode().IsActive() ? previewImage->GetMaterial()->MainTexture() : nullptr;
}

void GalleryButtonLogic::SetPreviewImage(std::shared_ptr<Texture> texture) {
    previewImage->GetNode().SetActive(texture != nullptr);
    previewImage->GetMaterial()->SetMainTexture(std::move(texture));
}

KVButtonLogic& GalleryButtonLogic::ButtonLogic() const {
    return *GetNode().GetComponent<KVButtonLogic>();
}

} // namespace Brickvale
