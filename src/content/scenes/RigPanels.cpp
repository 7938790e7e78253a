/*
 * Lays out two panels of the rig: the tutorial, which plays clips with captions, and the quick
 * menu, which offers switches during a game. Both start hidden. TutorialManager drives the first
 * through its player and its ClipStarted event; QuickMenuVisibility polls the hub in each update
 * to show or hide the second. Their buttons call the tutorial or the hub when pressed.
 */
#include "content/menus/kit/Kit.h"
#include "content/scenes/RigParts.h"
#include "engine/render/Material.h"
#include "engine/text/Localization.h"
#include "engine/xr/VideoPlayer.h"
#include "input/vr/RigAttachments.h"
#include "input/vr/TutorialManager.h"
#include "session/GameLogic.h"
#include "ui/FloatingMenuLogic.h"
#include "ui/OptionsMenu.h"
#include "ui/UiLayer.h"

using namespace Engine;
using namespace Brickvale::Kit;

namespace Brickvale {

namespace {

/// Shows the quick menu during a game, except while the main menu has opened on the same hand.
class QuickMenuVisibility final : public Component {
public:
    QuickMenuVisibility(Node& panel, Node& flyButton) : mPanel(panel), mFlyButton(flyButton) {}

protected:
    void OnUpdate() override {
        const GameLogic& hub = *GameLogic::Instance();
        // The menu is looked at during a game alone, since the test stops at InGame when that is
        // false.
        mPanel->SetActive(hub.InGame() && !hub.menu->GetNode().IsActive());
        mFlyButton->SetActive(!hub.IsTableTopMode());
    }

private:
    Ref<Node> mPanel;
    Ref<Node> mFlyButton;
};

std::vector<TutorialManager::Clip> ControllerClips() {
    // Each pair holds a video and a localization key, not the text itself; the key is looked up
    // when the clip starts.
    return {{"controls/drag.ogv", "TUTORIAL_DRAG"},
            {"controls/turn_and_zoom.ogv", "TUTORIAL_TURN_AND_ZOOM"},
            {"controls/move_terrain.ogv", "TUTORIAL_MOVE_TERRAIN"},
            {"controls/build_on_board.ogv", "TUTORIAL_BUILD_ON_BOARD"},
            {"controls/wrist_menu.ogv", "TUTORIAL_WRIST_MENU"},
            {"controls/build_in_world.ogv", "TUTORIAL_BUILD"},
            {"controls/teleport.ogv", "TUTORIAL_TELEPORT"}};
}

} // namespace

void AddTutorialPanel(Node& rig) {
    // Within reach of the right hand, and clear of the board.
    constexpr Vector3 kPosition(0.12f, 1.52f, 0.5f);
    constexpr float kYaw = 12;
    constexpr Area kWhole{{}, {780, 690}};
    constexpr float kMargin = 30;
    constexpr float kVideoAspect = 16.0f / 9.0f;

    Node& panel = rig.AddChild("Tutorial");
    panel.SetActive(false);
    panel.SetLayer(kUiLayer);
    panel.SetLocalPosition(kPosition);
    panel.SetLocalRotation(Quaternion::FromEuler(0, kYaw, 0));
    auto& tutorial = panel.AddComponent<TutorialManager>();
    tutorial.clipListController = ControllerClips();
    tutorial.player = panel.AddComponent<VideoPlayer>();

    AddPlate(panel, "Background", kWhole, Surface::Panel);
    // The inset leaves 720 by 630. A 16:9 picture of that width takes 405 off the top, the buttons
    // take their row off the bottom, and the caption gets what remains, so it must come last.
    Area body = kWhole.Inset(kMargin, kMargin);
    tutorial.player->target = AddPicture(panel, "Video", body.TakeTop(body.size.x / kVideoAspect)).GetMaterial();
    const std::vector<Area> footer = body.TakeBottom().Columns(2);
    // The two buttons differ in the flag passed to Close: true for never again, false for this
    // time.
    AddButton(panel, "CloseForGood", footer[0], Translated("TUTORIAL_NEVER_AGAIN"), [&] { tutorial.Close(true); });
    AddButton(
        panel, "Close", footer[1], Translated("TUTORIAL_CLOSE"), [&] { tutorial.Close(false); }, Surface::AccentButton);

    TextLabel& caption = AddLabel(panel, "Caption", body);
    // A clip that started before this subscription would leave the caption blank.
    tutorial.ClipStarted.Subscribe(
        caption, [&caption](const TutorialManager::Clip& clip) { caption.text = Localization::Get(clip.captionKey); });
}

void AddQuickMenu(Node& rig, GameLogic& hub) {
    constexpr Vector3 kBesideTheController(0.075f, 0, 0);
    constexpr float kScale = 0.6f;
    constexpr Area kWhole{{}, {270, 160}};
    constexpr float kMargin = 10;
    constexpr float kTilt = 50;

    Node& menu = rig.AddChild("QuickMenu");
    menu.SetLayer(kUiLayer);
    auto& attachment = menu.AddComponent<VRQuickMenu>();
    attachment.offset = kBesideTheController;
    attachment.scale = Vector3::One() * kScale;

    Node& panel = menu.AddChild("Panel");
    panel.SetActive(false);
    panel.SetLocalRotation(Quaternion::FromEuler(kTilt, 0, 0));
    AddPlate(panel, "Background", kWhole, Surface::Panel);
    // The inset leaves 250 by 140; with a gap of 10, each of the two rows is 65 high.
    const std::vector<Area> rows = kWhole.Inset(kMargin, kMargin).Grid(1, 2, kMargin);
    AddButton(panel, "TableTop", rows[0], Translated("MODE_TABLETOP"), [&hub] { hub.ToggleTableTopMode(); });

    // The second row belongs to whichever switch means something in the present mode.
    Node& fly = AddButton(panel, "Fly", rows[1], Translated("CONTROLS_FLY"), [&hub] { hub.ToggleFlyMode(); }).GetNode();
    // Passthrough lies exactly over Fly, so the two must not be active together.
    // QuickMenuVisibility hides Fly in table-top mode, and VRMenuLogic is given the other button.
    panel.AddComponent<VRMenuLogic>().mixedRealityToggle =
        AddButton(panel, "Passthrough", rows[1], Translated("VR_PASSTHROUGH"), [&hub] {
            // The hub's optionsMenu is read at the press, so it may be set after this panel is
            // built.
            hub.optionsMenu->OnTogglePassthroughMode(true);
        }).GetNode();
    // Sits on the menu node and not on the panel: once the panel was inactive, a component on it
    // would get no updates to bring it back.
    menu.AddComponent<QuickMenuVisibility>(panel, fly);
}

} // namespace Brickvale
