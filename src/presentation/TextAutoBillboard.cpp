/*
 * Aims the node at a point one unit farther from the camera, ignoring the height difference so
 * that the text stays upright.
 */
#include "presentation/TextAutoBillboard.h"

#include "engine/render/Camera.h"

using namespace Engine;

namespace Brickvale {

void TextAutoBillboard::OnLateUpdate() {
    if (const Camera* camera = Camera::Main()) {
        const Vector3 away = GetNode().Position() - camera->GetNode().Position();
        GetNode().LookAt(GetNode().Position() + Normalized(Vector3(away.x, 0, away.z)));
    }
}

} // namespace Brickvale
