/*
 * Turns mouse and key presses into block edits and thrown balls, both starting from the node's
 * position and forward direction.
 */
#include "legacy/BlockTerrainPicker.h"

#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/RigidBody.h"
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
    if (input->WasPressed(Key::B)) {
        Throw();
    }
}

Node* BlockTerrainPicker::Throw() {
    if (!ball) {
        return nullptr;
    }
    const Node& eye = GetNode();
    Node& thrown = GetScene().Root().Instantiate(ball, eye.Position() + eye.Forward());
    // A template without a body is still made, but gets no speed.
    if (RigidBody* body = thrown.GetComponent<RigidBody>()) {
        body->velocity = eye.Forward() * throwSpeed;
    }
    return &thrown;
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
    // Half a cell along the normal leads off the face into the right cell. A top face hit at (3.2,
    // 5, 7.6) gives y = 4.5 and cell (3, 4, 7) to remove, or y = 5.5 and cell (3, 5, 7) to fill.
    const Vector3 cell = Floor(hit.point + hit.normal * (place ? kHalfCell : -kHalfCell));
    terrain->SetBlock(cell, place ? placedBlock : 0);
    return true;
}

} // namespace Brickvale
