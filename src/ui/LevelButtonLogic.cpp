/*
 * Fills one slot of the world list with a picture, a name and a mode, and keeps the list index
 * that FileIndex() reports.
 */
#include "ui/LevelButtonLogic.h"

#include "engine/core/Node.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/text/TextLabel.h"
#include "ui/widgets/CharMarqueeNBSP.h"

using namespace Engine;

namespace Brickvale {

void LevelButtonLogic::SetInfo(std::shared_ptr<Texture> thumbnail, std::string name, std::string mode, int fileIndex) {
    // This test has to come before the move below, which leaves the pointer empty.
    previewImage->GetNode().SetActive(thumbnail != nullptr);
    previewImage->GetMaterial()->SetMainTexture(std::move(thumbnail));
    if (auto* scroller = worldName->GetNode().GetComponent<ScrollWhenLong>()) {
        scroller->Show(std::move(name));
    } else {
        worldName->text = std::move(name);
    }
    gameMode->text = std::move(mode);
    additionalInfos->text.clear();
    mFileIndex = fileIndex;
}

} // namespace Brickvale
