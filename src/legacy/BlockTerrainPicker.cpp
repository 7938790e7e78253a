#include "legacy/BlockTerrainPicker.h"

#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/physics/RaycastHit.h"
#include "legacy/BlockTerrain.h"

namespace Brickvale {

using namespace Engine;

namespace {
/// How far into or out of the box of the block that was hit the edited cell is looked for.
constexpr float kHalfCell = 0.5f;
} // namespace

void BlockTerrainPicker::OnUpdate() {
    const Input* input = FindDevice<Input>();
    if (!input) {
        return;
    }
    if (input->WasPressed(MouseButton::Left)) {
        Edit(false);
    } else if (input->WasPressed(MouseButton::Middle)) {
        Edit(true);
    }
}

bool BlockTerrainPicker::Edit(bool place) {
    if (!terrain) {
        return false;
    }
    const Node& node = GetNode();
    RaycastHit hit;
    RaycastHit sub;
    if (!terrain->Raycast(Ray(node.Position(), node.Forward()), hit, sub, reach, false)) {
        return false;
    }
    const Vector3 cell = Floor(hit.point + hit.normal * (place ? kHalfCell : -kHalfCell));
    terrain->SetBlock(cell, place ? placedBlock : 0);
    return true;
}

} // namespace Brickvale
