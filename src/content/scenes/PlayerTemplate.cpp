/*
 * Assembles a participant from PlayerLogic and the nodes that it drives: figure, head model, build
 * marker, pointer lines and target discs. BuildPlayer adds the logic first and then stores each
 * part in it as the part is made. The pointers, the head model and the marker start inactive, so a
 * new player shows none of them until something switches them on. AddMarker is also open to other
 * code that needs a marker without a player.
 */
#include "content/scenes/PlayerTemplate.h"

#include "content/scenes/Avatar.h"
#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/network/NetworkTransform.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "session/MarkerLogic.h"
#include "session/PlayerAnimator.h"
#include "session/PlayerLogic.h"
#include "session/PlayerRecorder.h"
#include "ui/UiLayer.h"

using namespace Engine;

namespace Brickvale {
namespace {

constexpr Color kAddColor = Color::White();
constexpr Color kRemoveColor = Color::FromHex(0xFF5A45);
constexpr Color kTriggerColor = Color::FromHex(0xFFD23F);
constexpr Color kTeleportColor = Color::FromHex(0xB57BFF);

constexpr float kEdgeWidth = 0.022f;
constexpr float kTintOpacity = 0.22f;
/// A table-top player is some 80 times life size, and so would their head be.
constexpr float kHeadsetScale = 0.45f;

// Unlit colour keeps the markers and pointers equally readable by day and night, and without
// shadows they leave no trace on the terrain.
void AddUnlit(Node& node, const MeshBuilder& shape, Color color) {
    node.AddComponent<MeshRenderer>(shape.Build(), Material::Unlit(color)).shadowCasting = ShadowCasting::Off;
}

/// The twelve edges of a cell.
Template CellFrame(std::string name, Color color) {
    return {std::move(name), [color](Node& node) {
                MeshBuilder frame;
                for (int axis = 0; axis < 3; ++axis) {
                    Vector3 size = Vector3::One() * kEdgeWidth;
                    // For axis 0 the box measures 1.022 by 0.022 by 0.022, and its four copies sit
                    // at y and z of plus or minus 0.5. The extra edge width fills the corners,
                    // where three edges meet. The cell is centred on the node, so the node belongs
                    // at a cell's middle.
                    size[axis] += 1.0f;
                    for (const Vector2 corner : {Vector2(-1, -1), Vector2(-1, 1), Vector2(1, -1), Vector2(1, 1)}) {
                        Vector3 center;
                        center[(axis + 1) % 3] = corner.x * 0.5f;
                        center[(axis + 2) % 3] = corner.y * 0.5f;
                        frame.AddBox(center, size);
                    }
                }
                AddUnlit(node, frame, color);
            }};
}

Node& AddTintedFrame(Node& parent, std::string name, Color color) {
    Node& frame = parent.Instantiate(CellFrame(std::move(name), color));
    // The tint is a unit cube, whose faces lie 0.011 inside the outer side of the edges, so the
    // frame still stands out round it.
    AddUnlit(frame.AddChild("Tint"), MeshBuilder().AddBox({}, Vector3::One()), color.WithAlpha(kTintOpacity));
    frame.SetActive(false);
    return frame;
}

Node& AddHidden(Node& player, std::string name) {
    Node& node = player.AddChild(std::move(name));
    node.SetActive(false);
    return node;
}

LineRenderer& AddLine(Node& player, std::string name, float width, Color endColor) {
    auto& line = AddHidden(player, std::move(name)).AddComponent<LineRenderer>();
    // The line widens away from the hand: the teleport arc goes from 0.02 to 0.05.
    line.startWidth = width * 0.4f;
    line.endWidth = width;
    line.startColor = Color::White().WithAlpha(0.15f);
    line.endColor = endColor;
    return line;
}

/// Lies flat on a surface when its node faces along the surface's normal.
Node& AddDisc(Node& player, std::string name, float radius, Color color) {
    Node& node = AddHidden(player, std::move(name));
    MeshBuilder disc;
    // The cylinder stands along the y axis; the quarter turn lays its axis along z, the way the
    // node faces. Without it the disc would stand on edge against the surface.
    disc.SetTransform(Matrix4::Compose({}, Quaternion::FromEuler(90, 0, 0))).AddCylinder({}, radius, 0.01f, 24);
    AddUnlit(node, disc, color);
    return node;
}

Node& AddHeadset(Node& player) {
    Node& headset = AddHidden(player, "RemoteHead");
    // `PlayerLogic` tips the head's node back by a quarter turn, which this undoes.
    Node& upright = headset.AddChild("Upright");
    upright.SetLocalRotation(Quaternion::FromEuler(90, 0, 0));
    upright.SetLocalScale(Vector3::One() * kHeadsetScale);
    BuildAvatarHeadset(upright);
    return headset;
}

void BuildPlayer(Node& node) {
    auto& player = node.AddComponent<PlayerLogic>();
    // The Input device is asked for here, when a player is built, and not when PlayerTemplate is
    // called.
    player.defaultControls = GetDevice<Input>().Actions();
    player.networkTransform = node.AddComponent<NetworkTransform>();
    player.characterController = node.AddComponent<CharacterController>();
    // Leaves the UI layer out, so that the player does not bump into menus.
    player.characterController->collisionMask = ~MaskOf(kUiLayer);

    player.animator = BuildAvatar(node.AddChild("Figure"));
    player.vrHeadset = AddHeadset(node);
    player.camAttach = node.AddChild("CamAttach");
    player.marker = AddMarker(node);

    player.pickray = AddLine(node, "PickLine", 0.012f, Color::White().WithAlpha(0.8f));
    player.pickrayTarget = AddDisc(node, "PickDot", 0.04f, Color::White());
    player.teleportray = AddLine(node, "TeleportArc", 0.05f, kTeleportColor);
    player.teleportTarget = AddDisc(node, "TeleportPad", 0.4f, kTeleportColor.WithAlpha(0.7f));
    player.handSphere = AddHidden(node, "TurnKnob");
    AddUnlit(*player.handSphere, MeshBuilder().AddSphere({}, 0.06f), kTeleportColor.WithAlpha(0.5f));
    node.AddComponent<PlayerRecorder>();
}

} // namespace

MarkerLogic& AddMarker(Node& player) {
    Node& node = player.AddChild("Marker");
    auto& marker = node.AddComponent<MarkerLogic>();
    marker.addMarkerTemplate = CellFrame("AddFrame", kAddColor);
    // The add frame itself stays active, unlike the other two, which AddTintedFrame switches off.
    // Activating the Marker node therefore brings up the add frame alone.
    marker.addMarker = node.Instantiate(marker.addMarkerTemplate);
    marker.removeMarker = AddTintedFrame(node, "RemoveFrame", kRemoveColor);
    marker.triggerMarker = AddTintedFrame(node, "UseFrame", kTriggerColor);
    node.SetActive(false);
    return marker;
}

Template PlayerTemplate() {
    return {"Player", BuildPlayer};
}

} // namespace Brickvale
