/*
 * Provides the parts of buttons that show a block: the clickable node, the mark and sparkles for a
 * selection, and the flattening for screens. Sizes here are in block edges, not points, so the
 * plates of the kit, which are made in points, are scaled up to fit.
 */
#include "content/menus/kit/BlockButton.h"

#include "content/menus/kit/Kit.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "input/vr/VRManager.h"
#include "ui/MaterialButtonLogic.h"
#include "ui/TriggerLogic.h"

using namespace Engine;

namespace Brickvale::Kit {

namespace {

/// The share of a cell that a button takes.
constexpr float kFill = 0.94f;
constexpr float kFlatDepth = 0.04f;

/// A square plate of that edge, with the corners of a button.
Plate& AddTile(Node& parent, std::string name, float edge, Surface surface) {
    // Built at the size of an ordinary button row and then scaled, so that the rounding keeps its
    // proportion at every edge length. The plate is 66 * 0.0005 = 0.033 metres wide, so an edge of
    // 0.94 needs a scale of about 28.5.
    Plate& plate = AddPlate(parent, std::move(name), {{}, {kRowHeight, kRowHeight}}, surface);
    plate.GetNode().SetLocalScale(Vector3::One() * (edge / (kRowHeight * kMetresPerPoint)));
    return plate;
}

} // namespace

MaterialButtonLogic& MakeBlockButton(Node& node, float spacing) {
    constexpr float kHoverGrowth = 1.1f;
    auto& block = node.AddComponent<MaterialButtonLogic>();
    // Seen from above its front right corner, with its centre one unit before the button.
    block.rotation = Quaternion::FromEuler(-24, 0, 0) * Quaternion::FromEuler(0, 35, 0);
    block.offset = Vector3::Back();
    block.sortingOrder = kPictureOrder;

    // The click box is smaller than the cell, which leaves a gap of 6 % of the spacing between
    // neighbours.
    const float edge = spacing * kFill;
    KVButtonLogic& button = MakeClickable(node, {edge, edge, 1}, [&block] { block.Click(); });
    button.hoveredViz = AddTile(node, "Hover", edge, Surface::Hover).GetNode();
    // MakeClickable has just added the TriggerLogic, so this lookup has to come after it.
    node.GetComponent<TriggerLogic>()->selectionScale = Vector3::One() * kHoverGrowth;
    return block;
}

Node& AddSelectionMark(Node& parent) {
    constexpr float kEdge = 0.9f;
    Node& mark = AddGroup(parent, "SelectionMark");
    mark.SetActive(false);
    AddTile(mark, "Plate", kEdge, Surface::AccentButton);
    return mark;
}

Node& AddSelectionSparkles(Node& parent) {
    // Activating the node does not start the sparkles; the owner has to play them as well.
    ParticleSettings sparkles{.playOnEnable = false, .rate = 8};
    // In local space the sparkles move along with the node.
    sparkles.space = SimulationSpace::Local;
    sparkles.radius = 0.9f;
    sparkles.lifetime = {0.5f, 0.9f};
    sparkles.speed = {0.2f, 0.5f};
    sparkles.size = {0.1f, 0.2f};
    sparkles.color = kAccent;

    Node& node = AddGroup(parent, "SelectionFX");
    node.SetActive(false);
    node.AddComponent<ParticleSystem>(sparkles);
    node.AddComponent<ParticleRenderer>(Material::Particle(ParticleRenderer::SoftDot())).sortingOrder = kTextOrder;
    return node;
}

void FlattenOnScreen(Node& node, float liftInVR) {
    const auto adapt = [&node, liftInVR](bool inVR) {
        // Replaces the whole scale and the z position, so the owner can place the node in x and y
        // but should put any scale of its own on a parent or child.
        node.SetLocalScale({1, 1, inVR ? 1 : kFlatDepth});
        node.SetLocalPosition({node.LocalPosition().XY(), inVR ? -liftInVR : 0});
    };
    // Applied once by hand, since the subscription below only reports later changes of the mode.
    adapt(VRManager::IsVREnabled());
    VRManager::Instance()->VRModeChanged.Subscribe(node, adapt);
}

} // namespace Brickvale::Kit
