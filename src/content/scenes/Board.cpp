/*
 * Builds the nodes of table-top mode: the board with its handles and markers, and beside it the
 * tray that carries the model of the terrain. Both hang below the hub's node and start inactive,
 * so their components are wired before their first callbacks. BuildBoard reads the hub's terrain
 * and that terrain's target, so both must be set before it is called. At the end the hub gets
 * references to the board's manager and to the tray's node.
 */
#include "content/scenes/BoardTray.h"
#include "content/scenes/RigParts.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/text/TextLabel.h"
#include "input/vr/BoardManager.h"
#include "input/vr/ClippingPlanes.h"
#include "presentation/TextAutoBillboard.h"
#include "session/GameLogic.h"
#include "ui/UiLayer.h"
#include "world/terrain/ChunkTerrain.h"

#include <numbers>

using namespace Engine;

namespace Brickvale {

namespace {

constexpr Color kGrabColor = Color::FromHex(0xFFC247, 0.55f);
constexpr Color kTerrainMoveColor = Color::FromHex(0x7FD4FF, 0.55f);
constexpr Color kMarkerColor = Color::FromHex(0xFFF6E0, 0.8f);
/// Inside a hand's sphere, which shows through round it.
constexpr float kMarkerRadius = 0.008f;

/// A ball of a hand's size for a rig of scale 1, hidden at first.
Node& AddHandle(BoardManager& board, std::string name, Color color, float radius = 0.022f) {
    Node& handle = board.GetNode().AddChild(std::move(name));
    handle.SetLayer(kUiLayer);
    // The handle has a switch of its own: it shows once both it and the board's node are active.
    handle.SetActive(false);
    handle.AddComponent<MeshRenderer>(MeshBuilder().AddSphere({}, radius).Build(), Material::Unlit(color));
    // Every handle made here joins this list, the small markers included.
    board.objectsToScale.emplace_back(handle);
    return handle;
}

/// Upright and turned to the eye, however the handle is held.
void AddPositionLabel(Node& handle) {
    Node& label = handle.AddChild("Position");
    // Clear of the ball, whose radius is 0.022. The offset is in the handle's units and so grows
    // with it.
    label.SetLocalPosition({0, 0.04f, 0});
    label.AddComponent<TextLabel>("", TextStyle{.size = 0.022f, .weight = FontWeight::Bold});
    label.AddComponent<TextAutoBillboard>();
}

Node& AddTray(GameLogic& hub) {
    Node& node = hub.GetNode().AddChild("TerrainProxy");
    node.SetActive(false);
    const std::shared_ptr<Material> material = Material::Lit();
    material->SetKeyword("NO_FOG", true);
    // It stands in the player's room, where there is light whatever the hour on the board.
    material->SetColor("_EmissionColor", Color(0.16f, 0.13f, 0.08f));

    auto& tray = node.AddComponent<BoardTray>();
    tray.terrain = hub.terrain;
    // Starts without a mesh, which BoardTray builds when it updates.
    tray.model = node.AddComponent<MeshRenderer>(nullptr, material);
    tray.model->shadowCasting = ShadowCasting::Off;
    tray.model->receiveShadows = false;

    auto& clipping = node.AddComponent<ClippingPlanes>();
    // Half the diagonal of the square, about 45.3 for a half width of 32, so the circle passes
    // through the corners and cuts nothing off inside the edges.
    clipping.clipRadius = BoardTray::kHalfWidth * std::numbers::sqrt2_v<float>;
    const std::array sides = {Vector3::Left(), Vector3::Right(), Vector3::Back(), Vector3::Forward()};
    for (size_t index = 0; index < sides.size(); ++index) {
        Node& edge = node.AddChild(fmt::format("ClipPlane{}", index + 1));
        edge.SetLocalPosition(sides[index] * BoardTray::kHalfWidth);
        // Turns the plane's up axis outwards. "ClipPlane1", for example, lies at x = -32 and its
        // up axis points left.
        edge.SetLocalRotation(Quaternion::FromTo(Vector3::Up(), sides[index]));
        clipping.clipPlanes[index] = edge;
    }
    return node;
}

} // namespace

void BuildBoard(GameLogic& hub) {
    Node& node = hub.GetNode().AddChild("Board");
    node.SetActive(false);
    auto& board = node.AddComponent<BoardManager>();
    board.terrainTarget = hub.terrain->target;
    board.leftMoveSphere = AddHandle(board, "LeftMoveSphere", kGrabColor);
    board.rightMoveSphere = AddHandle(board, "RightMoveSphere", kGrabColor);
    board.terrainMoveSphere = AddHandle(board, "TerrainMoveSphere", kTerrainMoveColor);
    // Of the handles, this one alone gets a label.
    AddPositionLabel(*board.terrainMoveSphere);
    board.startMarker = AddHandle(board, "StartMarker", kMarkerColor, kMarkerRadius);
    board.curMarker = AddHandle(board, "CurMarker", kMarkerColor, kMarkerRadius);

    hub.boardManager = board;
    hub.terrainProxy = AddTray(hub);
}

} // namespace Brickvale
