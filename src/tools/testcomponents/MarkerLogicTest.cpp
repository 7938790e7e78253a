/*
 * Aims the build marker anew each frame and keeps the ray and hits of that aim in the component.
 * `OnUpdate` fills them, `DrawPick` shows them, and `SetBlock` passes them on to the game, so an
 * edit by hand uses the aim of the last full update.
 */
#include "tools/testcomponents/MarkerLogicTest.h"

#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "session/GameLogic.h"
#include "session/MarkerLogic.h"
#include "world/materials/Materials.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Engine;

namespace Brickvale {

namespace {

const Color kMagenta(1, 0, 1);
constexpr Vector3 kCellCentre(0.5f, 0.5f, 0.5f);

} // namespace

void MarkerLogicTest::OnEnable() {
    if (markerLogic) {
        markerLogic->SetAddMaterial(static_cast<uint32_t>(materialID));
    }
}

void MarkerLogicTest::OnUpdate() {
    GameLogic* hub = GameLogic::Instance();
    const Materials* materials = Materials::Instance();
    if (hub == nullptr || !hub->terrain || materials == nullptr || !materials->Compiled() || !markerLogic) {
        return;
    }
    // Covers a marker that has no material yet, for instance because `markerLogic` was assigned
    // after `OnEnable`.
    if (!markerLogic->MaterialID()) {
        markerLogic->SetAddMaterial(static_cast<uint32_t>(materialID));
    }
    markerLogic->SetMode(MarkerLogic::MarkerMode::Add);
    const Vector3 from = GetNode().Position();
    const Chunk3D* chunk = nullptr;
    // Without `rayEnd`, `Ray` mode also takes the nearest-attachment branch.
    if (rayEnd && mode == TestMode::Ray) {
        pr = Ray(from, rayEnd->Position() - from);
        chunk = markerLogic->Raycast(*hub->terrain, pr, hitInfo, hitInfo_sub, kPickLength);
    } else {
        const Camera* camera = Camera::Main();
        // Continues the line from the camera through this node; without a main camera the ray
        // points forward.
        pr = Ray(from, camera != nullptr ? from - camera->GetNode().Position() : Vector3::Forward());
        chunk = markerLogic->GetNearestAttach(*hub->terrain, pr, hitInfo, hitInfo_sub, kPickLength);
    }
    found = chunk != nullptr;
    // A miss hides the marker's node, and the next hit shows it again.
    markerLogic->GetNode().SetActive(found);
    DrawPick();
}

// Green marks a miss and runs the full pick length; a hit ends at its point, blue in `Ray` mode
// and magenta otherwise. The red upright line marks the node itself.
void MarkerLogicTest::DrawPick() const {
    const Vector3 end = found ? hitInfo.point : pr.PointAt(kPickLength);
    const Color color = !found ? Color::Green() : (mode == TestMode::Ray ? Color::Blue() : kMagenta);
    DebugDraw::Line(pr.origin, end, color);
    DebugDraw::Line(GetNode().Position(), GetNode().Position() + Vector3::Up(), Color::Red());
}

void MarkerLogicTest::SetBlock() {
    GameLogic* hub = GameLogic::Instance();
    if (hub == nullptr || !markerLogic) {
        return;
    }
    // Takes the marker from the middle of its cell to the cell's corner: (4.5, 2.5, 7.5) becomes
    // (4, 2, 7).
    hub->SetBlock(markerLogic->MarkerPosition() - kCellCentre, static_cast<uint32_t>(materialID), pr, hitInfo,
                  hitInfo_sub, true);
}

} // namespace Brickvale
