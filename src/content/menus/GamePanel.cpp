/*
 * Builds the menu that opens during play, with buttons on the left and a table of controls on the
 * right. Some parts share one place and take turns there: the tables for keyboard and headset
 * depending on VR, the owner's entries and the demo's depending on the mode of the game.
 * BuildGamePanel cuts up the space and hands the two switchable groups to the menu logic and to
 * GameMenuManager, so both of these must exist before it runs.
 */
#include "content/menus/Panels.h"
#include "content/menus/kit/Flow.h"
#include "content/menus/kit/Kit.h"
#include "engine/text/Localization.h"
#include "session/GameLogic.h"
#include "ui/BrickvaleMenuLogic.h"
#include "ui/ConfigMenuEntry.h"
#include "ui/FloatingMenuLogic.h"
#include "ui/GameMenuManager.h"
#include "ui/MaterialSelectionLogic.h"
#include "ui/MessageBox.h"

#include <array>

using namespace Engine;
using namespace Brickvale::Kit;

namespace Brickvale {
namespace {

constexpr float kEntriesWidth = 570.0f;
constexpr float kHeadingHeight = 40.0f;

/// What is done, and how on each of two devices.
using ControlsLine = std::array<Wording, 3>;

Node& AddControlsTable(Node& panel, std::string name, const Area& area, std::span<const ControlsLine> lines) {
    Node& controls = AddGroup(panel, std::move(name));
    AddPlate(controls, "Well", area, Surface::Well);
    const std::vector<Area> cells = area.Inset(20.0f, kGap).Grid(3, lines.size(), 4.0f);
    for (size_t i = 0; i < cells.size(); ++i) {
        const bool isHeading = i < 3;
        const bool isAction = i % 3 == 0;
        TextLabel& label = AddLabel(controls, "Cell", cells[i], lines[i / 3][i % 3], TextRole::Note,
                                    isAction ? TextAlignment::Left : TextAlignment::Center);
        // Bold marks the heading line, and full ink both that line and the column of actions. Cell
        // 3 is thus regular in full ink, and cell 4 regular in soft ink.
        label.style.weight = isHeading ? FontWeight::Bold : FontWeight::Regular;
        label.color = isHeading || isAction ? kInk : kSoftInk;
    }
    return controls;
}

void AddControls(Node& panel, const Area& area) {
    // A heading and ten actions. The count must match the lines: if it is too large, the table
    // ends in blank rows, and if it is too small, the code does not compile. Plain strings are key
    // names that do not change with the language.
    const std::array<ControlsLine, 11> lines = {{
        {Translated("CONTROLS"), Translated("CONTROLS_KEYBOARD"), Translated("CONTROLS_GAMEPAD")},
        {Translated("CONTROLS_MOVE"), "W A S D", Translated("KEY_LEFTSTICK")},
        {Translated("CONTROLS_LOOK"), Translated("KEY_MOUSE"), Translated("KEY_RIGHTSTICK")},
        {Translated("CONTROLS_JUMP"), Translated("KEY_SPACE"), "A"},
        {Translated("CONTROLS_FLY"), "F", "X"},
        {Translated("CONTROLS_PLACE"), Translated("KEY_RIGHTCLICK"), "LT"},
        {Translated("CONTROLS_REMOVE"), Translated("KEY_LEFTCLICK"), "RT"},
        {Translated("MENU_BLOCKS"), "Tab", "Y"},
        {Translated("CONTROLS_QUICKBAR"), Translated("KEY_WHEEL"), "LB  RB"},
        {Translated("CONTROLS_TIME"), "+  −", "▲  ▼"},
        {Translated("CONTROLS_MENU"), "Esc", "Start"},
    }};

    // Lies in the same place as the headset's table, so only one of the two may show.
    HideInVR(AddControlsTable(panel, "Controls", area, lines));
}

void AddHeadsetControls(Node& panel, const Area& area) {
    // An empty string stands for a hand that has no part in the action; it keeps three columns in
    // the line, on which the cell arithmetic relies.
    const std::array<ControlsLine, 8> lines = {{
        {Translated("CONTROLS"), Translated("VR_MAINHAND"), Translated("CONTROLS_OFFHAND")},
        {Translated("CONTROLS_PLACE"), Translated("KEY_TRIGGER"), ""},
        {Translated("CONTROLS_REMOVE"), Translated("KEY_GRIP"), ""},
        {Translated("CONTROLS_TELEPORT"), "", Translated("KEY_TRIGGER")},
        {Translated("CONTROLS_MENU"), "", Translated("KEY_PALMUP")},
        {Translated("MODE_TABLETOP"), Translated("KEY_GRIP"), Translated("KEY_GRIP")},
        {Translated("CONTROLS_JUMP"), "A", ""},
        {Translated("CONTROLS_FLY"), "B", ""},
    }};
    ShowOnlyInVR(AddControlsTable(panel, "HeadsetControls", area, lines));
}

// Fills two columns in the order of the calls to `add`, since Cell() hands out the next place each
// time. The four entries make up the two rows that BuildGamePanel reserves, so a fifth would need
// more height there.
void AddCommonEntries(GameLogic& hub, Node& panel, const Area& area) {
    MainMenuLogic& menu = *hub.menuLogic;
    Flow& entries = AddFlow(panel, "Entries", area, 2);
    // Refers to the local `entries`, which is fine because it is used only while this function
    // runs. The actions live longer and hold on to the hub instead.
    const auto add = [&entries](std::string name, std::string key, Action action) {
        AddButton(entries.GetNode(), std::move(name), entries.Cell(), Translated(std::move(key)), std::move(action));
    };
    add("Blocks", "MENU_BLOCKS", ShowPanel(menu, std::string(MaterialSelectionLogic::kPanelName)));
    add("Options", "MENU_OPTIONS", ShowPanel(menu, "OptionsMenu"));
    add("Leave", "MENU_LEAVEWORLD", [&hub] { hub.ExitGame(); });
    // Asks first: QuitGame runs only as a callback of the message box. The question is looked up
    // at the click, so it appears in the language in use at that moment.
    add("Quit", "MENU_QUIT", [&] {
        menu.msgBox->Show(
            Localization::Get("CONFIRM_QUIT"), [&hub] { hub.QuitGame(); }, {}, true);
    });
}

Node& AddOwnerEntries(GameLogic& hub, Node& panel, Area area) {
    Node& block = AddGroup(panel, "Owner");
    AddLabel(block, "Heading", area.TakeTop(kHeadingHeight, 0.0f), Translated("MENU_THISWORLD"), TextRole::Note,
             TextAlignment::Left);

    Flow& entries = AddFlow(block, "Entries", area, 2);
    const auto add = [&entries](std::string name, std::string key, Action action) {
        AddButton(entries.GetNode(), std::move(name), entries.Cell(), Translated(std::move(key)), std::move(action));
    };
    add("Save", "MENU_SAVE", [&hub] { hub.SaveGame(); });
    add("Worlds", "MENU_WORLDS", ShowPanel(*hub.menuLogic, "WorldMenu"));
    add("Reset", "MENU_RESETWORLD", [&hub] { hub.ResetWorld(); });
    add("LeaveUnsaved", "MENU_LEAVEUNSAVED", [&hub] { hub.ExitGameNoSave(); });
    add("Players", "LOBBY_PLAYERS", ShowPanel(*hub.menuLogic, "SessionOverview"));
    // `add` returns nothing, so the button is found by its node's name, which must stay the same
    // as in the call above.
    entries.GetNode().Find("Players")->AddComponent<ConfigMenuEntry>().networkOnly =
        ConfigMenuEntry::ConfigState::Enabled;

    // Registers the parts of the block one by one and not the block itself, which BuildGamePanel
    // gives to the menu to switch separately. A part added after this loop would be missing from
    // both lists.
    GameMenuManager& modes = *GameMenuManager::Instance();
    for (Node* part : block.Children()) {
        modes.tutorialDisabledGO.push_back(part);
        modes.demoDisabledGO.push_back(part);
    }
    return block;
}

/// A visitor at a show cannot save or load, only hand a fresh world on to the next.
Node& AddDemoEntries(GameLogic& hub, Node& panel, Area area) {
    Node& block = AddGroup(panel, "Demo");
    // Starts hidden because it lies over the owner's entries.
    block.SetActive(false);
    AddButton(block, "Restart", area.TakeBottom(), Translated("MENU_RESETWORLD"), [&hub] { hub.ResetWorld(true); });
    return block;
}

} // namespace

void BuildGamePanel(GameLogic& hub) {
    Panel panel = AddPanel(*hub.menuLogic, "GameMenu", Translated("CONTROLS_MENU"));
    // The left column is cut off first; both tables then get the remaining body.
    Area entries = panel.body.TakeLeft(kEntriesWidth, 2.0f * kGap);
    AddControls(panel.node, panel.body);
    AddHeadsetControls(panel.node, panel.body);

    AddDefaultButton(panel.node, "Resume", entries.TakeTop(), Translated("MENU_RESUME"),
                     [&hub] { hub.menu->ToggleUI(); });
    // Room for two rows of buttons and the gap between them.
    AddCommonEntries(hub, panel.node, entries.TakeTop(2.0f * kRowHeight + kGap, 3.0f * kGap));
    // `entries` is passed by value here and in the next call, so both groups get the same place.
    hub.menuLogic->matchOwnerSettings = AddOwnerEntries(hub, panel.node, entries);
    GameMenuManager::Instance()->demoMenu = AddDemoEntries(hub, panel.node, entries);
}

} // namespace Brickvale
