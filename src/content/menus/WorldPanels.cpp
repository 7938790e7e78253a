/*
 * Builds the panels for choosing a world: the list of worlds, the details of one world, and the
 * choice between first person and table top. BuildWorldPanels creates the list first, since the
 * other two refer to it, then links list and details in both directions. The mode buttons lead
 * into the list by setting the mode and loading the worlds. Callbacks hold references to the logic
 * components, which therefore have to live as long as the buttons.
 */
#include "content/menus/Panels.h"
#include "content/menus/kit/Kit.h"
#include "engine/render/Texture.h"
#include "online/gallery/WorldGallery.h"
#include "session/GameLogic.h"
#include "ui/BrickvaleMenuLogic.h"
#include "ui/DetailMenuLogic.h"
#include "ui/LevelButtonLogic.h"
#include "ui/WorldMenuLogic.h"
#include "ui/widgets/AttentionScale.h"
#include "ui/widgets/CharMarqueeNBSP.h"

using namespace Engine;
using namespace Brickvale::Kit;

namespace Brickvale {
namespace {

constexpr float kThumbnailAspect = 16.0f / 9.0f;
constexpr float kPagerWidth = 290.0f;
/// Characters per second of a name too long for its slot; slow enough to read.
constexpr int kNameScrollSpeed = 5;

LevelButtonLogic& AddSlot(WorldMenuLogic& worlds, const Area& area) {
    // The number is the count of slots before this one is stored, so the names run from Slot0 to
    // Slot5 as long as the caller appends each slot before it asks for the next.
    KVButtonLogic& button = AddBlankButton(worlds.GetNode(), fmt::format("Slot{}", worlds.levelButtons.size()), area);
    Node& node = button.GetNode();
    auto& slot = node.AddComponent<LevelButtonLogic>();
    OnClick(button, [&] { worlds.Select(slot); });

    // The negative horizontal inset widens the face by 4 points on either side, while the vertical
    // one takes 12 from top and bottom. The preview's width follows from the height that remains:
    // 90 points high would give 160 wide.
    Area face = FaceOf(area).Inset(-4.0f, 12.0f);
    slot.previewImage = AddPicture(node, "Preview", face.TakeLeft(face.size.y * kThumbnailAspect));
    slot.worldName = AddLabel(node, "WorldName", face.TakeTop(44.0f, 0.0f), {}, TextRole::Strong, TextAlignment::Left);
    // World names are free text, so tags in them are shown and not read as markup.
    slot.worldName->style.richText = false;
    slot.worldName->GetNode().AddComponent<CharMarqueeNBSP>().charsPerSecond = kNameScrollSpeed;
    slot.worldName->GetNode().AddComponent<ScrollWhenLong>();
    slot.gameMode = AddLabel(node, "GameMode", face.TakeTop(30.0f, 0.0f), {}, TextRole::Note, TextAlignment::Left);
    slot.additionalInfos = AddLabel(node, "Infos", face, {}, TextRole::Note, TextAlignment::Left);
    // Starts at the smallest size of its role, so these lines do not change size with the length
    // of the text.
    slot.additionalInfos->style.size = slot.additionalInfos->style.minSize;
    return slot;
}

Node& AddEmptyHint(Node& panel, const Area& area) {
    Node& hint = AddGroup(panel, "EmptyHint");
    AddPlate(hint, "Well", area, Surface::Well);
    AddLabel(hint, "Text", area.Inset(200.0f, kGap), Translated("WORLDS_NONE"));

    // It points up at the button for a new world.
    Area top = area.Inset(kPagerWidth + kGap, kGap).TakeTop();
    // The arrow stands below the New button because this area repeats the cuts of the header in
    // BuildWorldList: the pager's width and one gap from the right edge, then one footer button's
    // width. A change to either place has to be made in both.
    TextLabel& arrow = AddLabel(hint, "Arrow", top.TakeRight(kFooterButtonWidth), "▲", TextRole::Title);
    arrow.color = kSoftInk;
    auto& pulse = arrow.GetNode().AddComponent<AttentionScale>();
    pulse.maxScale = 1.3f;
    pulse.speed = 0.5f;
    return hint;
}

void AddWorldActions(MainMenuLogic& menu, WorldMenuLogic& worlds, const Area& footer) {
    Node& panel = worlds.GetNode();
    // Columns leaves the footer uncut and returns six equal cells, so cells.back() below is
    // cells[5]. A seventh action needs a higher count here.
    const std::vector<Area> cells = footer.Columns(6);
    AddButton(panel, "Back", cells[0], Translated("MENU_BACK"), [&menu] { menu.GoBack(); });
    worlds.editButton = AddButton(panel, "Edit", cells[1], Translated("WORLDS_EDIT"), [&worlds] { worlds.Edit(); });
    worlds.backupButton =
        AddButton(panel, "Backup", cells[2], Translated("WORLDS_BACKUP"), [&worlds] { worlds.MakeBackup(); });
    worlds.uploadButton =
        AddButton(panel, "Upload", cells[3], Translated("WORLDS_UPLOAD"), [&worlds] { worlds.Upload(); });
    worlds.deleteButton =
        AddButton(panel, "Delete", cells[4], Translated("WORLDS_DELETE"), [&worlds] { worlds.Delete(); });
    // Accented through the surface alone. AddDefaultButton would also make it the default
    // selection, which the New button already is in this panel.
    worlds.loadButton = AddButton(
        panel, "Start", cells.back(), Translated("MENU_PLAY"), [&worlds] { worlds.StartWorld(); },
        Surface::AccentButton);
}

WorldMenuLogic& BuildWorldList(MainMenuLogic& menu) {
    Panel panel = AddPanel(menu, "WorldMenu", Translated("MENU_WORLDS"));
    auto& worlds = panel.node.AddComponent<WorldMenuLogic>();
    worlds.defaultThumbnail = Texture::Load("menus/thumbnail.png");

    // The pager is cut from the header before the New button and so takes the outer right end. Its
    // callback receives -1 or 1.
    worlds.worldCounter =
        AddPager(panel.node, panel.header.TakeRight(kPagerWidth), [&worlds](int pages) { worlds.ScrollPage(pages); });
    // AddPager returns only the counter, so its buttons are found by the names it gives them.
    // Renaming them there would break these lookups.
    worlds.previousPageButton = panel.node.Find("PreviousPage")->GetComponent<KVButtonLogic>();
    worlds.nextPageButton = panel.node.Find("NextPage")->GetComponent<KVButtonLogic>();
    worlds.newButton = AddDefaultButton(panel.node, "New", panel.header.TakeRight(kFooterButtonWidth),
                                        Translated("WORLDS_NEW"), [&worlds] { worlds.CreateNew(); });
    AddWorldActions(menu, worlds, panel.body.TakeBottom());
    // Two columns of three rows make six slots, stored in reading order. Grid does not cut the
    // body, so the hint added below covers the same area as the slots.
    for (const Area& cell : panel.body.Grid(2, 3)) {
        worlds.levelButtons.push_back(AddSlot(worlds, cell));
    }
    worlds.emptyHint = AddEmptyHint(panel.node, panel.body);
    return worlds;
}

DetailMenuLogic& BuildDetails(MainMenuLogic& menu) {
    Panel panel = AddPanel(menu, "DetailMenu", Translated("DETAIL_TITLE"), {900.0f, 610.0f});
    auto& details = panel.node.AddComponent<DetailMenuLogic>();

    // Of the 610 points, the margins, title and footer leave 388. Four entries of 66 with their
    // gaps use 320, and the description gets the last 68, so a fifth entry would not fit without a
    // taller panel.
    Area footer = panel.body.TakeBottom();
    AddButton(panel.node, "Cancel", footer.TakeLeft(kFooterButtonWidth), Translated("MENU_CANCEL"),
              [&details] { details.Cancel(); });
    AddDefaultButton(panel.node, "OK", footer.TakeRight(kFooterButtonWidth), Translated("MENU_OK"),
                     [&details] { details.OK(); });

    // Each call cuts the next row from the body, so the order of the calls is the order on the
    // panel. The name serves twice: "Seed" gives a button "SeedEntry" with a value label "Seed"
    // inside it.
    const auto addEntry = [&](const std::string& name, std::string key, Action action) -> KVButtonLogic& {
        return AddOption(panel.node, name + "Entry", panel.body.TakeTop(), Translated(std::move(key)),
                         std::move(action), name)
            .button;
    };
    details.wNameButton = addEntry("WorldName", "DETAIL_NAME", [&details] { details.RenameWorld(); });
    details.wSeedButton = addEntry("Seed", "DETAIL_SEED", [&details] { details.ChangeSeed(); });
    details.wGameModeButton = addEntry("GameMode", "DETAIL_GAMEMODE", {});
    details.wTerrainGenButton =
        addEntry("TerrainGenMode", "DETAIL_TERRAIN", [&details] { details.ToggleTerrainGen(); });
    details.terrainDescription = AddLabel(panel.node, "TerrainDescription", panel.body, {}, TextRole::Note);
    return details;
}

void BuildModeSelection(GameLogic& hub, WorldMenuLogic& worlds) {
    Panel panel = AddPanel(*hub.menuLogic, "ModeSelectionMenu", Translated("MODE_TITLE"), {960.0f, 480.0f});
    Area footer = panel.body.TakeBottom();
    AddBackButton(*hub.menuLogic, panel.node, footer);

    const auto addMode = [&](std::string name, const Area& area, const std::string& key, bool tableTop) {
        // tableTop is captured by value because it is a parameter of addMode and gone by the time
        // of the click.
        KVButtonLogic& button = AddBlankButton(panel.node, std::move(name), area, [&hub, &worlds, tableTop] {
            // The flag is set before Load, so that the worlds are loaded with the chosen mode
            // already in place.
            hub.TableTopFlag(tableTop);
            worlds.Load();
        });
        button.isDefaultSelected = !tableTop;
        Area face = FaceOf(area).Inset(kGap, 2.0f * kGap);
        AddLabel(button.GetNode(), "Label", face.TakeTop(), Translated(key), TextRole::Title);
        // Each mode needs two translations: MODE_TABLETOP for the title and MODE_TABLETOP_INFO for
        // the description.
        AddLabel(button.GetNode(), "Description", face, Translated(key + "_INFO"), TextRole::Note);
    };
    const std::vector<Area> cards = panel.body.Columns(2);
    addMode("FirstPerson", cards[0], "MODE_FIRSTPERSON", false);
    addMode("TableTop", cards[1], "MODE_TABLETOP", true);
}

} // namespace

void BuildWorldPanels(GameLogic& hub) {
    WorldMenuLogic& worlds = BuildWorldList(*hub.menuLogic);
    worlds.worldGallery = GalleryClientOf(hub);
    worlds.detailMenu = BuildDetails(*hub.menuLogic);
    worlds.detailMenu->worldMenu = worlds;
    BuildModeSelection(hub, worlds);
}

} // namespace Brickvale
