/*
 * Builds the quick bar of nine blocks and the status with clock and coordinates twice: on the
 * screen under the eye camera, and on the belt worn in VR. Both copies come from MakeQuickBar and
 * MakeStatus, and `forVR` tells the bar which one it is. On the screen ScreenDock works out place
 * and size anew each frame, while the copy on the belt is placed once. A bar has to be made before
 * its status, which follows the bar's visibility through ShownWithBar.
 */
#include "content/menus/Panels.h"
#include "content/menus/kit/BlockButton.h"
#include "content/menus/kit/Kit.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "input/vr/RigAttachments.h"
#include "input/vr/VRManager.h"
#include "session/GameLogic.h"
#include "ui/MaterialButtonLogic.h"
#include "ui/MaterialQuickMenuLogic.h"
#include "ui/StatusUILogic.h"
#include "ui/UiLayer.h"

#include <array>

using namespace Engine;
using namespace Brickvale::Kit;

namespace Brickvale {

namespace {

/// Soil, cobblestone, planks, brick, glass, a lantern, stairs, a roof and a door.
constexpr std::array<uint32_t, 9> kFirstBelt{3, 1, 5, 48, 20, 89, 404, 424, 440};

// In points.
constexpr float kSlotWidth = 72.0f;
constexpr float kBarPadding = 6.0f;
// Nine slots and the padding on both sides: 9 * 72 + 2 * 6 = 660 points wide and 72 + 2 * 6 = 84
// high.
constexpr Vector2 kBarSize{kFirstBelt.size() * kSlotWidth + 2 * kBarPadding, kSlotWidth + 2 * kBarPadding};
constexpr Vector2 kStatusSize{270.0f, 44.0f};
constexpr float kScreenMargin = 12.0f;

/// In block edges.
constexpr float kSlotSpacing = 2.0f;

/// Holds its node at a place on the screen, in the menu's plane, at a size that no field of view changes.
/// The node is a child of the eye camera's.
class ScreenDock final : public Component {
public:
    /// `anchor` runs from (-1, -1) at the bottom left to (1, 1). The node's box of `size` points lies just inside it.
    ScreenDock(Vector2 anchor, Vector2 size) : mAnchor(anchor), mSize(size) {}

private:
    // Gets the size of the view at kDistance from the field of view, and lets 920 points span its
    // shorter side. For the quick bar at (0, -1) the inset is 330 + 12 by 42 + 12 points. On a
    // wide screen its centre then lies 460 - 54 = 406 points below the middle, and its lower edge
    // 12 points above the screen's.
    void OnLateUpdate() override {
        constexpr float kDistance = 0.3f;
        constexpr float kScreenHeight = 920.0f;
        const Camera& eyes = *VRManager::Instance()->centerEyeCam;
        const float halfHeight = kDistance * std::tan(eyes.fieldOfView / 2 * kDegreesToRadians);
        const Vector2 halfScreen(halfHeight * eyes.Aspect(), halfHeight);
        // Taking the shorter side keeps the bar's 660 points within the width of a tall, narrow
        // screen too.
        const float metresPerPoint = 2 * std::min(halfScreen.x, halfScreen.y) / kScreenHeight;
        const Vector2 inset = (mSize / 2 + Vector2::One() * kScreenMargin) * metresPerPoint;
        GetNode().SetLocalPosition({Scale(halfScreen - inset, mAnchor), kDistance});
        // The content is laid out with kMetresPerPoint, so the scale is the ratio between the size
        // wanted here and that one.
        GetNode().SetLocalScale(Vector3::One() * (metresPerPoint / kMetresPerPoint));
    }

    Vector2 mAnchor;
    Vector2 mSize;
};

/// Shows its first child whenever the quick bar shows.
class ShownWithBar final : public Component {
public:
    explicit ShownWithBar(MaterialQuickMenuLogic& bar) : mBar(bar) {}

private:
    // Switches the first child only, so `Content` must be the first thing added to the node.
    void OnUpdate() override { GetNode().Child(0).SetActive(mBar->IsActive()); }

    Ref<MaterialQuickMenuLogic> mBar;
};

void AddKeyLabel(Node& content, const Area& slot, size_t number) {
    constexpr Vector2 kSize{22.0f, 22.0f};
    // Moves the box to the upper left by 0.45 of the free space: 0.45 * (72 - 22) = 22.5 points
    // each way, which leaves 2.5 points to the edges of the slot.
    const Area corner{slot.center + Scale(slot.size - kSize, {-0.45f, 0.45f}), kSize};
    TextLabel& label = AddLabel(content, "Key", corner, std::to_string(number), TextRole::Note);
    label.style.size = 16.0f * kMetresPerPoint;
    label.style.weight = FontWeight::Bold;
    label.color = kInk;
}

// The component sits on the outer node, apart from the content it is given, which starts hidden.
MaterialQuickMenuLogic& MakeQuickBar(Node& node, bool forVR) {
    auto& bar = node.AddComponent<MaterialQuickMenuLogic>();
    bar.EnabledWhenVR = forVR;
    Node& content = AddGroup(node, "Content");
    content.SetActive(false);
    FlattenOnScreen(content);
    bar.content = content;
    bar.selectionMark = AddSelectionMark(content);
    bar.selectionFX = AddSelectionSparkles(content);

    const Area whole{{}, kBarSize};
    AddPlate(content, "Tray", whole, Surface::Tray);
    // Inside the padding 648 points remain, which makes nine columns of 72 with no gaps.
    const std::vector<Area> slots = whole.Inset(kBarPadding, kBarPadding).Columns(kFirstBelt.size(), 0.0f);
    for (size_t i = 0; i < slots.size(); ++i) {
        Node& slot = AddNode(content, fmt::format("Slot{}", i + 1), slots[i]);
        // A block button is measured in block edges, and the scale makes kSlotSpacing of them as
        // wide as a slot.
        slot.SetLocalScale(Vector3::One() * (kSlotWidth * kMetresPerPoint / kSlotSpacing));
        // Buttons are stored in slot order, so button i is the one with key number i + 1.
        bar.buttons.emplace_back(MakeBlockButton(slot, kSlotSpacing))->materialID = kFirstBelt[i];
        if (!forVR) {
            AddKeyLabel(content, slots[i], i + 1);
        }
    }
    return bar;
}

// The labels start empty and are handed to StatusUILogic to fill in. The clock takes the left 76
// points of the row and the coordinates the rest.
void MakeStatus(Node& node, MaterialQuickMenuLogic& bar) {
    constexpr float kClockWidth = 76.0f;
    Node& content = AddGroup(node, "Content");
    content.SetActive(false);
    node.AddComponent<ShownWithBar>(bar);

    AddPlate(content, "Tray", {{}, kStatusSize}, Surface::Tray);
    Area row = Area{{}, kStatusSize}.Inset(kGap, kBarPadding);
    auto& status = content.AddComponent<StatusUILogic>();
    status.clockText = AddLabel(content, "Clock", row.TakeLeft(kClockWidth), {}, TextRole::Note, TextAlignment::Left);
    status.clockText->style.weight = FontWeight::Bold;
    status.clockText->color = kInk;
    status.coordText = AddLabel(content, "Coordinates", row, {}, TextRole::Note, TextAlignment::Right);
    status.coordText->color = kInk;
}

void BuildScreenHud(Node& hud) {
    hud.SetLayer(kUiLayer);
    Node& bar = hud.AddChild("QuickBar");
    bar.AddComponent<ScreenDock>(Vector2(0, -1), kBarSize);
    Node& status = hud.AddChild("Status");
    status.AddComponent<ScreenDock>(Vector2(-1, 1), kStatusSize);
    // The inner call runs first and yields the bar that the status follows.
    MakeStatus(status, MakeQuickBar(bar, false));
}

/// Tilted up towards the eyes, with the status above the bar.
void BuildBeltHud(Node& hud) {
    constexpr float kTilt = 60.0f;
    hud.SetLayer(kUiLayer);
    hud.SetLocalRotation(Quaternion::FromEuler(kTilt, 0, 0));
    MaterialQuickMenuLogic& bar = MakeQuickBar(hud.AddChild("QuickBar"), true);
    // The centres are 42 + 22 + kGap / 2 points apart, half of each height plus half a gap, so
    // kGap / 2 remains between the trays.
    MakeStatus(AddNode(hud, "Status", {{0, (kBarSize.y + kStatusSize.y + kGap) / 2}, kStatusSize}), bar);
}

} // namespace

void BuildHud(GameLogic& hub) {
    // Needs the eye camera and, for the belt, a VRBelt in the scene; a belt that is inactive is
    // found as well.
    VRManager::Instance()->centerEyeCam->GetNode().AddChild("Hud", BuildScreenHud);
    hub.GetScene().FindComponent<VRBelt>(Inactive::Include)->GetNode().AddChild("BeltHud", BuildBeltHud);
}

} // namespace Brickvale
