/*
 * Builds the title screen: the logo, a card of buttons and a build label. Areas are a centre and a
 * size with y pointing up, so the pieces are placed against each other by plain sums. Clicks go to
 * the hub or open another panel. Those panels are given by name, as BuildMenus builds some of them
 * after this one.
 */
#include "content/menus/Panels.h"
#include "content/menus/kit/Flow.h"
#include "content/menus/kit/Kit.h"
#include "foundation/graphics/BuildTime.h"
#include "net/screens/MenuOnlineCheck.h"
#include "session/GameLogic.h"
#include "ui/BrickvaleMenuLogic.h"
#include "ui/widgets/AttentionWobble.h"

#include <array>

using namespace Engine;
using namespace Brickvale::Kit;

namespace Brickvale {
namespace {

// Spans y from 192 to 308, which is 250 plus or minus 58. The card's top edge is at -130 + 162 =
// 32, and the tutorial button stands in the space between.
constexpr Area kLogoArea{{0.0f, 250.0f}, {1010.0f, 116.0f}};
constexpr Area kCardArea{{0.0f, -130.0f}, {720.0f, 324.0f}};
constexpr float kPlayButtonHeight = 96.0f;

/// The game's name on toy blocks, set down a little crookedly.
void AddLogo(Node& panel) {
    struct Block {
        const char* letter;
        uint32_t paint;
        float tilt;
    };
    // The letters double as node names. The count is fixed at nine, so a missing entry would
    // compile and leave a null letter.
    constexpr std::array<Block, 9> kBlocks = {{{"B", 0xE0583F, 4.0f},
                                               {"R", 0xF2992E, -2.0f},
                                               {"I", 0x5FAE4E, 2.0f},
                                               {"C", 0x3F93D0, -3.0f},
                                               {"K", 0x9468C4, 2.0f},
                                               {"V", 0xE0583F, -2.0f},
                                               {"A", 0xF2992E, 3.0f},
                                               {"L", 0x5FAE4E, -1.0f},
                                               {"E", 0x3F93D0, -5.0f}}};
    constexpr float kLetterSize = 82.0f;
    constexpr float kBlockGap = 7.0f;

    Node& logo = AddGroup(panel, "Logo");
    // Nine cells with eight gaps between them: (1010 - 8 * 7) / 9 = 106 wide.
    const std::vector<Area> cells = kLogoArea.Columns(kBlocks.size(), kBlockGap);
    for (size_t i = 0; i < kBlocks.size(); ++i) {
        Node& block = AddNode(logo, kBlocks[i].letter, cells[i]);
        // Turns the block's node, so the plate and the letter added below tilt together.
        block.SetLocalRotation(Quaternion::FromEuler(0.0f, 0.0f, kBlocks[i].tilt));
        block.AddComponent<Plate>(cells[i].size, MakePaint(Color::FromHex(kBlocks[i].paint)), kButtonOrder);
        TextLabel& letter = AddLabel(block, "Letter", FaceOf(cells[i]), kBlocks[i].letter, TextRole::Title);
        letter.style.size = kLetterSize * kMetresPerPoint;
        letter.color = kChalk;
    }

    // The last child is the E, since the loop adds the blocks in order. A node added to the logo
    // between the loop and this line would get the wobble instead.
    auto& wobble = logo.Children().back()->AddComponent<AttentionWobble>();
    wobble.wobbleAngle = 7.0f;
    wobble.wobbleDuration = 0.6f;
    wobble.interval = 6.0f;
}

void AddBuildLabel(Node& panel) {
    constexpr Vector2 kSize{480.0f, 50.0f};
    // Half of both heights puts the label's top at the card's bottom edge, -130 - 162 = -292, and
    // half of kGap more keeps the two apart.
    const Area belowCard{kCardArea.center - Vector2(0.0f, (kCardArea.size.y + kSize.y + kGap) / 2.0f), kSize};
    TextLabel& label = AddSlateLabel(panel, "Build", belowCard, {}, TextRole::Note);
    label.GetNode().AddComponent<KVCommon::BuildTime>().buildStr = label;
}

} // namespace

void BuildMainPanel(GameLogic& hub) {
    MainMenuLogic& menu = *hub.menuLogic;
    Panel panel = AddPanel(menu, "MainMenu", {}, kCardArea.size, kCardArea.center);
    AddLogo(panel.node);
    AddBuildLabel(panel.node);

    KVButtonLogic& play =
        AddDefaultButton(panel.node, "Play", panel.body.TakeTop(kPlayButtonHeight), Translated("MENU_PLAY"), [&] {
            hub.GotoPlayerLobby();
            menu.ShowPanel("WorldMenu");
        });
    // The call above returns the button, so its label has to be found below it before it can be
    // enlarged.
    play.GetNode().GetComponentInChildren<TextLabel>(Inactive::Include)->style.size *= 1.5f;

    Flow& entries = AddFlow(panel.node, "Entries", panel.body, 2);
    KVButtonLogic& host = AddButton(entries.GetNode(), "StartCoop", entries.Cell(), Translated("MENU_HOST"),
                                    [&hub] { hub.StartLANLobby(); });
    KVButtonLogic& join =
        AddButton(entries.GetNode(), "Join", entries.Cell(), Translated("MENU_JOIN"), ShowPanel(menu, "JoinMenu"));
    menu.GetNode().AddComponent<MenuOnlineCheck>().onlineButtons = {host, join};
    AddButton(entries.GetNode(), "Options", entries.Cell(), Translated("MENU_OPTIONS"), ShowPanel(menu, "OptionsMenu"));
    AddButton(entries.GetNode(), "Quit", entries.Cell(), Translated("MENU_QUIT"), [&hub] { hub.QuitGame(); });

    // Borrows just the size of a cell, so the button matches the entries while standing outside
    // their grid.
    const Area aboveCard{{0.0f, 90.0f}, entries.Cell().size};
    ShowOnlyInVR(AddButton(panel.node, "Tutorial", aboveCard, Translated("MENU_TUTORIAL"), [&hub] {
                     hub.GotoTutorial();
                 }).GetNode());
}

} // namespace Brickvale
