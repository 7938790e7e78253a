/*
 * Builds the panel on which players browse, rate, download and manage shared worlds.
 * BuildGalleryPanel puts one GalleryLogic on the panel, and the helpers fill in its fields: pager
 * buttons, captions, details and six cards. Clicks run back through that object, or through
 * RatingMenuLogic for the stars. Space is shared out by cutting strips off an Area, so the order
 * of the Take calls decides the layout: the footer goes first, then the details on the right, and
 * the cards get the rest.
 */
#include "content/menus/Panels.h"
#include "content/menus/kit/Kit.h"
#include "engine/render/Texture.h"
#include "online/gallery/GalleryButtonLogic.h"
#include "online/gallery/GalleryLogic.h"
#include "online/gallery/RatingMenuLogic.h"
#include "session/GameLogic.h"
#include "ui/BrickvaleMenuLogic.h"
#include "ui/widgets/LocalizedTextLabel.h"

using namespace Engine;
using namespace Brickvale::Kit;

namespace Brickvale {
namespace {

// Width over height of a preview. Both the cards and the large picture divide their width by it,
// so a picture 320 points wide is 180 high.
constexpr float kPreviewAspect = 16.0f / 9.0f;
constexpr float kDetailsWidth = 390.0f;
constexpr float kPagerWidth = 230.0f;
constexpr float kLineHeight = 26.0f;
/// The details are packed more tightly than the rest of a panel.
constexpr float kTightGap = 8.0f;
// Used for three rows at the foot of the details: two of buttons and one of stars.
constexpr float kActionHeight = 58.0f;

Sprite LoadIcon(std::string_view name) {
    // Mipmaps with trilinear filtering keep an icon smooth when it is drawn much smaller than its
    // texture.
    constexpr TextureSettings kSettings{.filter = TextureFilter::Trilinear,
                                        .mipLevels = TextureSettings::kAllMipLevels};
    return {.texture = Texture::Load(fmt::format("menus/{}.png", name), kSettings)};
}

/// The label of a button that was given a `Translated` caption.
LocalizedTextLabel& CaptionOf(const KVButtonLogic& button) {
    // Inactive labels count too, so this also works while the caption is hidden. The button must
    // have such a label, as the result is a reference.
    return *button.GetNode().GetComponentInChildren<LocalizedTextLabel>(Inactive::Include);
}

// One line of plain text: rich text is off, so tags in it show as typed. Callers may leave the
// wording empty and keep the label to fill in later.
TextLabel& AddSmallLabel(Node& parent, std::string name, const Area& area, TextAlignment alignment,
                         const Wording& wording = {}) {
    constexpr float kPoints = 18.0f;
    TextLabel& label = AddLabel(parent, std::move(name), area, wording, TextRole::Note, alignment);
    // Text sizes are in metres, while areas are in points.
    label.style.size = kPoints * kMetresPerPoint;
    label.style.wrap = false;
    label.style.richText = false;
    return label;
}

// The number takes 44 points on the right and a gap of 2. The track is what remains, less one
// marker width, so that the marker can sit on either end without leaving the area. In a card's 140
// points that makes 140 - 44 - 2 = 94, and a track of 94 - 22 = 72.
RatingLogic& AddRatingBar(Node& card, Area area, const Sprite& star) {
    constexpr float kNumberWidth = 44.0f;
    constexpr float kBarHeight = 8.0f;
    constexpr Vector2 kMarkerSize{22.0f, 22.0f};
    constexpr Color kTrackColor = Color::FromHex(0xD9C49C);
    constexpr Color kBarColor = Color::FromHex(0xD9861C);

    Node& group = AddGroup(card, "Rating");
    TextLabel& number = AddSmallLabel(group, "Sum", area.TakeRight(kNumberWidth, 2.0f), TextAlignment::Right);
    const Area track = area.Resized({area.size.x - kMarkerSize.x, kBarHeight});
    // Has the track's size but is centred on its left end, where the bar and the marker are
    // placed.
    const Area start{track.center - Vector2(track.size.x / 2.0f, 0.0f), track.size};
    AddSprite(group, "Track", track).color = kTrackColor;

    SpriteRenderer& bar = AddSprite(group, "Bar", start);
    // With the pivot at its left edge, the bar extends to the right from the start of the track.
    bar.pivot.x = 0.0f;
    bar.color = kBarColor;
    bar.sortingOrder = kPictureOrder + 1;
    SpriteRenderer& marker = AddSprite(group, "Marker", start.Resized(kMarkerSize), star);
    marker.color = KVCommon::KVCommonHelper::kHighlightColor;
    marker.sortingOrder = kPictureOrder + 2;

    auto& rating = marker.GetNode().AddComponent<RatingLogic>();
    // The marker's range in metres, from the left end of the track to the right one.
    rating.xMin = start.center.x * kMetresPerPoint;
    rating.xMax = rating.xMin + track.size.x * kMetresPerPoint;
    rating.sprite = bar;
    rating.ratingSum = number;
    return rating;
}

GalleryButtonLogic& AddCard(GalleryLogic& gallery, const Area& area, const Sprite& star) {
    constexpr float kMargin = 11.0f;
    constexpr float kNameHeight = 32.0f;
    // The caller appends the card only after this returns, so the size of the list is the index of
    // this card: World0 up to World5.
    KVButtonLogic& button =
        AddBlankButton(gallery.GetNode(), fmt::format("World{}", gallery.galleryButtons.size()), area);
    Node& node = button.GetNode();
    auto& card = node.AddComponent<GalleryButtonLogic>();
    OnClick(button, [&] { gallery.Select(&card); });

    // Cut from the top into picture, name and numbers; the footnotes get whatever height remains.
    // The area is local because the parts are children of the button's node.
    Area face = area.Local().Inset(kMargin, kMargin);
    card.previewImage = AddPicture(node, "Preview", face.TakeTop(face.size.x / kPreviewAspect, 0.0f));
    card.worldName =
        AddLabel(node, "WorldName", face.TakeTop(kNameHeight, 0.0f), {}, TextRole::Strong, TextAlignment::Left);
    card.worldName->style.size = 22.0f * kMetresPerPoint;
    card.worldName->style.richText = false;

    Area numbers = face.TakeTop(kLineHeight, 0.0f);
    card.rl = AddRatingBar(node, numbers.TakeLeft(140.0f, kTightGap), star);
    Node& downloads = AddGroup(node, "Downloads");
    AddSmallLabel(downloads, "Arrow", numbers.TakeRight(18.0f, 2.0f), TextAlignment::Right, "⬇");
    // Fills the space left between the rating and the arrow, and ends next to the arrow.
    card.downloadNum = AddSmallLabel(downloads, "Count", numbers, TextAlignment::Right);

    const std::vector<Area> footnotes = face.Columns(2);
    card.gameMode = AddSmallLabel(node, "GameMode", footnotes[0], TextAlignment::Left);
    card.worldID = AddSmallLabel(node, "WorldID", footnotes[1], TextAlignment::Right);
    for (TextLabel* footnote : {card.gameMode, card.worldID}) {
        footnote->style.size = footnote->style.minSize;
    }
    return card;
}

// Makes kMaxStars + 1 buttons: the cross at index 0 gives a rating of 0, and the star at index n a
// rating of n. A button's place in `rating.buttons` equals its rating, so the order of the cells
// matters.
RatingMenuLogic& AddStars(Node& details, const Area& area, const Sprite& star) {
    constexpr Area kIcon{{0.0f, 2.5f}, {36.0f, 36.0f}};
    Node& row = AddGroup(details, "Stars");
    auto& rating = row.AddComponent<RatingMenuLogic>();
    rating.normalColor = Color::FromHex(0xE6D8BC);
    for (int stars = 0; const Area& cell : area.Columns(kMaxStars + 1, kTightGap)) {
        // `stars` is captured by value because the counter moves on and is gone when the button is
        // clicked.
        KVButtonLogic& button =
            AddBlankButton(row, fmt::format("Rate{}", stars), cell, [&rating, stars] { rating.SetRating(stars); });
        AddSprite(button.GetNode(), "UI_Icon", kIcon, stars == 0 ? LoadIcon("cross") : star).color =
            stars == 0 ? rating.highlightColor : rating.normalColor;
        // The counter advances here, after its last use in this pass.
        rating.buttons.at(static_cast<size_t>(stars++)) = button;
    }
    return rating;
}

// Strips are taken from the bottom up: download and start, then visibility and removal, then the
// stars. The large preview takes the top, and the owner's name gets what is left in between.
void AddDetails(GalleryLogic& gallery, Area area, const Sprite& star) {
    Node& panel = gallery.GetNode();
    AddPlate(panel, "Well", area, Surface::Well);
    area = area.Inset(kGap, kGap);
    // Hangs on the panel, not on the Details group, so it can show while that group is hidden.
    gallery.status = AddLabel(panel, "Status", area.Inset(kGap, kGap), Translated("GALLERY_LOADING"))
                         .GetNode()
                         .GetComponent<LocalizedTextLabel>();

    Node& details = AddGroup(panel, "Details");
    const std::vector<Area> uses = area.TakeBottom(kActionHeight, kTightGap).Columns(2, kTightGap);
    gallery.downloadButton =
        AddButton(details, "Download", uses[0], Translated("GALLERY_DOWNLOAD"), [&] { gallery.DownloadWorld(); });
    gallery.loadButton = AddButton(
        details, "Start", uses[1], Translated("MENU_PLAY"), [&] { gallery.DownloadAndStartWorld(); },
        Surface::AccentButton);
    const std::vector<Area> edits = area.TakeBottom(kActionHeight, kTightGap).Columns(2, kTightGap);
    gallery.visibilityButton = AddButton(details, "Visibility", edits[0], Translated("GALLERY_VISPUBLIC"),
                                         [&] { gallery.ToggleVisibility(); });
    // The gallery gets the caption as well as the button, so it can change the wording without
    // searching for it.
    gallery.visibility = CaptionOf(*gallery.visibilityButton);
    gallery.deleteButton =
        AddButton(details, "Remove", edits[1], Translated("GALLERY_REMOVE"), [&] { gallery.RemoveWorld(); });
    gallery.ratingLogic = AddStars(details, area.TakeBottom(kActionHeight, kTightGap), star);

    gallery.previewImage = AddPicture(details, "LargePreview", area.TakeTop(area.size.x / kPreviewAspect, kTightGap));
    gallery.ownerName = AddLabel(details, "Owner", area, {}, TextRole::Note);
    gallery.ownerName->style.richText = false;
}

// Back and Account take the ends of the footer, and search and sort share the rest equally, so the
// first two must be placed before the split.
void AddFooter(MainMenuLogic& menu, GalleryLogic& gallery, Area footer) {
    Node& panel = gallery.GetNode();
    AddBackButton(menu, panel, footer);
    AddButton(panel, "Account", footer.TakeRight(kFooterButtonWidth), Translated("MENU_ACCOUNT"),
              ShowPanel(menu, "AccountMenu"));
    const std::vector<Area> cells = footer.Columns(2);
    KVButtonLogic& search =
        AddButton(panel, "Search", cells[0], Translated("GALLERY_SEARCHALL"), [&] { gallery.ToggleSearchMode(true); });
    search.isDefaultSelected = true;
    gallery.searchMode = CaptionOf(search);
    gallery.sortMode = CaptionOf(
        AddButton(panel, "Sort", cells[1], Translated("GALLERY_SORT_NEWEST"), [&] { gallery.ToggleSort(true); }));
}

} // namespace

// Needs a WorldGallery on the hub's node or below it; an inactive one will do.
WorldGallery& GalleryClientOf(const GameLogic& hub) {
    return *hub.GetNode().GetComponentInChildren<WorldGallery>(Inactive::Include);
}

void BuildGalleryPanel(GameLogic& hub) {
    Panel panel = AddPanel(*hub.menuLogic, "GalleryMenu", Translated("MENU_GALLERY"));
    auto& gallery = panel.node.AddComponent<GalleryLogic>();
    gallery.worldGallery = GalleryClientOf(hub);

    gallery.pageIndicator =
        AddPager(panel.node, panel.header.TakeRight(kPagerWidth), [&](int pages) { gallery.Scroll(pages); });
    // AddPager hands back only the page indicator, so its buttons are looked up by name. The names
    // here must match the ones it gives them.
    gallery.upButton = panel.node.Find("PreviousPage")->GetComponent<KVButtonLogic>();
    gallery.downButton = panel.node.Find("NextPage")->GetComponent<KVButtonLogic>();
    AddFooter(*hub.menuLogic, gallery, panel.body.TakeBottom());

    const Sprite star = LoadIcon("star");
    AddDetails(gallery, panel.body.TakeRight(kDetailsWidth), star);
    // Three columns and two rows. The list is filled in the order of the grid, so the index of a
    // card tells its place on the page.
    for (const Area& cell : panel.body.Grid(3, 2)) {
        gallery.galleryButtons.push_back(AddCard(gallery, cell, star));
    }
}

} // namespace Brickvale
