/*
 * Builds the session panel: a grid of player slots beside a column with a view and the session's
 * controls. BuildOverviewPanel adds the panel's SessionOverviewLogic first, because the helpers
 * store their controls in it and bind their clicks to it. Areas are cut from the outside in, and
 * each strip taken shrinks what is left for the next element, so the order of the cuts is the
 * layout.
 */
#include "content/menus/Panels.h"
#include "content/menus/Switches.h"
#include "engine/formats/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "net/screens/PlayerButtonLogic.h"
#include "net/screens/SessionOverviewLogic.h"
#include "session/GameLogic.h"
#include "ui/BrickvaleMenuLogic.h"

#include <array>

using namespace Engine;
using namespace Brickvale::Kit;

namespace Brickvale {
namespace {

constexpr int kPlayerColumns = 2;
constexpr int kPlayerRows = 8;
constexpr float kTightGap = 6.0f;
constexpr float kSideWidth = 400.0f;
constexpr float kViewAspect = 5.0f / 3.0f;

std::shared_ptr<Texture> MakePortrait() {
    constexpr std::array<std::string_view, 8> kRows = {"hhhhhhhh", "hhhhhhhh", "h......h", "..e..e..",
                                                       "........", ".e....e.", "..eeee..", "........"};
    constexpr Color kHair = Color::FromHex(0x8A5A33);
    constexpr Color kSkin = Color::FromHex(0xF4C89A);
    constexpr int kSize = kRows.size();

    Image image(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // The strings run from the top of the face down, while y = 0 reads the last one,
            // kRows[7]. Both loops count to the number of rows, so each string must be as long as
            // there are rows.
            const char paint = kRows[kSize - 1 - y][x];
            image.At(x, y) = ToColor32(paint == 'h' ? kHair : (paint == 'e' ? kInk : kSkin));
        }
    }
    return std::make_shared<Texture>(image,
                                     TextureSettings{.filter = TextureFilter::Point, .wrap = TextureWrap::Clamp});
}

void AddPlayerSlot(SessionOverviewLogic& overview, Area area) {
    Node& slot = AddGroup(overview.GetNode(), "Slot");
    // Mute is cut first and so ends up at the far right, with build to its left. Both are squares
    // as wide as the slot is high, and the player button gets the rest.
    const Area mute = area.TakeRight(area.size.y, kTightGap / 2.0f);
    const Area build = area.TakeRight(area.size.y, kTightGap / 2.0f);

    KVButtonLogic& button = AddBlankButton(slot, "Player", area);
    auto& logic = button.GetNode().AddComponent<PlayerButtonLogic>();
    OnClick(button, [&] { overview.Select(&logic); });
    Area face = FaceOf(area);
    constexpr float kPortraitSize = 32.0f;
    // The strip is as high as the face. Resized keeps its centre and makes the picture a 32-point
    // square.
    logic.playerImage = AddPicture(button.GetNode(), "Portrait",
                                   face.TakeLeft(kPortraitSize, 10.0f).Resized({kPortraitSize, kPortraitSize}));
    logic.playerName = AddLabel(button.GetNode(), "Name", face, {}, TextRole::Strong, TextAlignment::Left);
    // A player's name is shown as written, without reading tags in it as markup.
    logic.playerName->style.richText = false;
    logic.buildDisabled = AddSwitch(slot, "Build", build, {}, kBuildSymbol, [&logic] { logic.ToggleCanBuild(); });
    logic.chatDisabled = AddSwitch(slot, "Mute", mute, {}, kVoiceSymbol, [&logic] { logic.ToggleMute(); });
    overview.playerButtons.emplace_back(logic);
}

void AddSide(SessionOverviewLogic& overview, Area area) {
    Node& panel = overview.GetNode();
    // At 400 points of width the view is 400 / (5 / 3) = 240 points high.
    overview.prevImageMat = AddPicture(panel, "View", area.TakeTop(area.size.x / kViewAspect)).materials.front();
    overview.prevImageMat->SetMainTexture(std::make_shared<Texture>(Image(2, 2, ToColor32(kInk))));

    overview.jumpButton =
        AddButton(panel, "Jump", area.TakeTop(), Translated("SESSION_JUMP"), [&overview] { overview.JumpToPlayer(); });
    overview.remoteViewRestrictGO = AddSwitch(panel, "RemoteView", area.TakeTop(), Translated("SESSION_REMOTEVIEW"),
                                              kViewSymbol, [&overview] { overview.ToggleRemoteView(); });
    overview.globalBuildRestrictGO = AddSwitch(panel, "GlobalBuild", area.TakeTop(), Translated("SESSION_GLOBALBUILD"),
                                               kBuildSymbol, [&overview] { overview.ToggleGlobalBuild(); });
}

} // namespace

void BuildOverviewPanel(GameLogic& hub) {
    MainMenuLogic& menu = *hub.menuLogic;
    Panel panel = AddPanel(menu, "SessionOverview", Translated("LOBBY_PLAYERS"));
    auto& overview = panel.node.AddComponent<SessionOverviewLogic>();
    overview.defaultPlayerImage = MakePortrait();
    overview.micMuteGO = AddMicrophoneSwitch(hub, panel.node, panel.header.TakeRight(kSideWidth));
    // Taken before the footer, so that the side column has the full height of the body and the
    // footer spans only the player grid.
    AddSide(overview, panel.body.TakeRight(kSideWidth, 2.0f * kGap));

    Area footer = panel.body.TakeBottom();
    AddBackButton(menu, panel.node, footer).isDefaultSelected = true;
    // Slots are added down the first column, then down the second, 16 in all. playerButtons keeps
    // that order.
    for (const Area& column : panel.body.Columns(kPlayerColumns)) {
        for (const Area& cell : column.Grid(1, kPlayerRows, kTightGap)) {
            AddPlayerSlot(overview, cell);
        }
    }
}

} // namespace Brickvale
