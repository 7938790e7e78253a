/*
 * Builds the panel for picking a block: tabs on top, the sheet in a well, a back button and a name
 * label in the footer. A MaterialSelectionLogic on a scaled node does the picking. This code gives
 * it its button recipe, marks, tabs and label, and registers it with the hub and with the
 * GameMenuManager, whose instance must already exist.
 */
#include "content/menus/Panels.h"
#include "content/menus/kit/BlockButton.h"
#include "content/menus/kit/Kit.h"
#include "session/GameLogic.h"
#include "ui/BrickvaleMenuLogic.h"
#include "ui/GameMenuManager.h"
#include "ui/MaterialSelectionLogic.h"

#include <array>

using namespace Engine;
using namespace Brickvale::Kit;

namespace Brickvale {

namespace {

/// Small enough for the fullest sheet to fit the panel; a test fails when one outgrows it.
constexpr float kSheetScale = 0.53f;
/// The picker's layout leaves the middle of a sheet this far from its origin, in metres.
constexpr Vector2 kSheetMiddle{0.003f, 0.0347f};
/// Keeps a curved sheet in front of the panel, in metres.
constexpr float kLiftInVR = 0.025f;

void AddTabs(MaterialSelectionLogic& picker, Node& panel, const Area& area) {
    constexpr std::array<std::array<const char*, 2>, 5> kTabs{{{"CubicTab", "BLOCKS_CUBIC"},
                                                               {"StairsTab", "BLOCKS_STAIRS"},
                                                               {"PlantsTab", "BLOCKS_PLANTS"},
                                                               {"DoorsTab", "BLOCKS_DOORS"},
                                                               {"ElectricsTab", "BLOCKS_ELECTRICS"}}};
    Node& tabs = AddGroup(panel, "Tabs");
    const std::vector<Area> cells = area.Columns(kTabs.size());
    for (size_t i = 0; i < kTabs.size(); ++i) {
        // The index is captured by value because the loop is over when a tab is clicked. It is
        // also the category number, so the rows of kTabs must stay in the picker's category order.
        KVButtonLogic& tab =
            AddButton(tabs, kTabs[i][0], cells[i], Translated(kTabs[i][1]), [&picker, i] { picker.SelectCategory(i); });
        picker.categoryButtons.emplace_back(tab);
    }
}

} // namespace

void BuildMaterialPanel(GameLogic& hub) {
    Panel panel = AddPanel(*hub.menuLogic, std::string(MaterialSelectionLogic::kPanelName), {});
    const Area tabs = panel.body.TakeTop();
    // Tabs and footer are cut off first, so that the well and the stage share the middle that
    // remains.
    Area footer = panel.body.TakeBottom();
    AddPlate(panel.node, "Well", panel.body, Surface::Well);

    Node& stage = AddNode(panel.node, "Stage", panel.body);
    FlattenOnScreen(stage, kLiftInVR);
    Node& node = stage.AddChild("Picker");
    node.SetLocalScale(Vector3::One() * kSheetScale);
    // The middle is measured before scaling, but the position is in the stage's units, so it needs
    // the scale too: 0.0347 * 0.53 moves the picker down by about 0.018, which brings the sheet's
    // middle to the stage's origin.
    node.SetLocalPosition({-kSheetMiddle * kSheetScale, 0});

    auto& picker = node.AddComponent<MaterialSelectionLogic>();
    picker.materialPrefab = {"Material",
                             [](Node& button) { MakeBlockButton(button, MaterialSelectionLogic::kSpacing); }};
    picker.selectionMark = AddSelectionMark(node);
    picker.selectionFX = AddSelectionSparkles(node);
    hub.materialSelection = picker;
    GameMenuManager::Instance()->selectionLogic = picker;

    AddTabs(picker, panel.node, tabs);
    AddBackButton(*hub.menuLogic, panel.node, footer);
    // Called for its effect on the footer: the strip is dropped, and the name label gets an area
    // one button shorter on the right.
    footer.TakeRight(kFooterButtonWidth);
    picker.nameLabel = AddLabel(panel.node, "BlockName", footer, {}, TextRole::Strong);
}

} // namespace Brickvale
