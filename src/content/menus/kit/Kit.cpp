/*
 * Builds the elements that the menus are made of: nodes, plates, labels, buttons, options, pagers
 * and whole panels. Each builder layers on a simpler one, from AddNode through AddBlankButton to
 * AddButton and its variants. Layout is in points and is converted to metres where nodes, text and
 * colliders are set up. A child of a button is placed relative to the button's centre, so it takes
 * its area from FaceOf or Area::Local and not from the area the button was given.
 */
#include "content/menus/kit/Kit.h"

#include "engine/physics/BoxCollider.h"
#include "ui/MainMenuLogic.h"
#include "ui/TriggerLogic.h"
#include "ui/toolkit/Button.h"
#include "ui/widgets/LocalizedTextLabel.h"

#include <algorithm>

using namespace Engine;

namespace Brickvale::Kit {
namespace {

constexpr float kPanelMargin = 34.0f;
constexpr float kTitleHeight = 60.0f;
constexpr float kTextMargin = 18.0f;
/// A button's face lies this much above its centre, because of the lip below it.
constexpr float kFaceLift = 2.5f;
/// A long caption shrinks on one line at first, and takes a second only when two fit into this.
constexpr float kCaptionHeight = 48.0f;
constexpr float kHoverRing = 4.0f;
/// By how much the longer side of a hovered button grows.
constexpr float kHoverGrowth = 6.0f;
/// Deep enough for a fingertip to rest in, flat enough for a ray from the side to hit only what it seems to.
constexpr float kButtonDepth = 14.0f;

TextStyle StyleOf(TextRole role) {
    const auto style = [](float points, float minPoints, FontWeight weight, bool wrap) {
        // Text sizes are given in points and stored in metres: 26 points become 0.013.
        return TextStyle{.size = points * kMetresPerPoint,
                         .minSize = minPoints * kMetresPerPoint,
                         .weight = weight,
                         .wrap = wrap,
                         .overflow = TextOverflow::Ellipsis};
    };
    switch (role) {
    case TextRole::Title:
        return style(42.0f, 28.0f, FontWeight::Bold, false);
    case TextRole::Strong:
        return style(26.0f, 17.0f, FontWeight::Bold, false);
    case TextRole::Body:
        return style(26.0f, 17.0f, FontWeight::Regular, true);
    case TextRole::Note:
        // Leaves the switch for the return at the end, so the function returns a style whatever
        // value comes in.
        break;
    }
    return style(22.0f, 14.0f, FontWeight::Regular, true);
}

} // namespace

Wording Translated(std::string key) {
    // The text of such a wording is the key itself; AddLabel passes it on to the component that
    // translates it.
    Wording wording(std::move(key));
    wording.isKey = true;
    return wording;
}

Node& AddGroup(Node& parent, std::string name) {
    return parent.AddChild(std::move(name));
}

Node& AddNode(Node& parent, std::string name, const Area& area) {
    Node& node = parent.AddChild(std::move(name));
    // The parent's origin counts as the centre of the layout, so an area centred on zero lands
    // exactly on the parent.
    node.SetLocalPosition({area.center * kMetresPerPoint, 0.0f});
    return node;
}

Plate& AddPlate(Node& parent, std::string name, const Area& area, Surface surface) {
    // Plate takes its size in points, whereas sprites and text boxes below are given metres.
    return AddNode(parent, std::move(name), area).AddComponent<Plate>(area.size, MaterialOf(surface), OrderOf(surface));
}

Plate& AddPicture(Node& parent, std::string name, const Area& area) {
    return AddNode(parent, std::move(name), area).AddComponent<Plate>(area.size, MakePictureMaterial(), kPictureOrder);
}

SpriteRenderer& AddSprite(Node& parent, std::string name, const Area& area, Sprite sprite) {
    auto& renderer = AddNode(parent, std::move(name), area).AddComponent<SpriteRenderer>(std::move(sprite));
    renderer.size = area.size * kMetresPerPoint;
    renderer.sortingOrder = kPictureOrder;
    return renderer;
}

TextLabel& AddLabel(Node& parent, std::string name, const Area& area, const Wording& wording, TextRole role,
                    TextAlignment alignment) {
    Node& node = AddNode(parent, std::move(name), area);
    auto& label = node.AddComponent<TextLabel>(wording.text, StyleOf(role));
    label.style.box = area.size * kMetresPerPoint;
    label.style.alignment = alignment;
    label.color = role == TextRole::Note ? kSoftInk : kInk;
    label.sortingOrder = kTextOrder;
    // The label starts with the key as its text, and LocalizedTextLabel gets the same key. Other
    // wordings, such as the arrows of the pager, stay as they are.
    if (wording.isKey) {
        node.AddComponent<LocalizedTextLabel>(wording.text);
    }
    return label;
}

TextLabel& AddSlateLabel(Node& parent, std::string name, const Area& area, const Wording& wording, TextRole role) {
    // The slate and its text are siblings below `parent`, so hiding or moving the returned label
    // leaves the slate where it is.
    AddPlate(parent, "Slate", area, Surface::Slate);
    TextLabel& label = AddLabel(parent, std::move(name), area.Inset(kTextMargin, kGap), wording, role);
    // Replaces the ink that AddLabel chose for the role, whichever role was passed.
    label.color = kChalk;
    return label;
}

KVButtonLogic& MakeClickable(Node& node, Vector3 size, Action action) {
    node.AddComponent<BoxCollider>(size).SetTrigger(true);
    // Added before KVButtonLogic, which hands this Button out through GetButton.
    node.AddComponent<Button>();
    auto& button = node.AddComponent<KVButtonLogic>();
    node.AddComponent<TriggerLogic>();
    // Without an action nothing is subscribed. Callers whose callback needs a component on the
    // button itself leave it empty, add the component, and then call OnClick.
    if (action) {
        OnClick(button, std::move(action));
    }
    return button;
}

void OnClick(KVButtonLogic& button, Action action) {
    button.GetButton().Clicked.Subscribe(button, std::move(action));
}

KVButtonLogic& AddBlankButton(Node& parent, std::string name, const Area& area, Action action, Surface surface) {
    Node& node = AddNode(parent, std::move(name), area);
    KVButtonLogic& button = MakeClickable(node, Vector3(area.size, kButtonDepth) * kMetresPerPoint, std::move(action));
    // The node already stands at the centre of the area, so its plates use the local area; the
    // original one would shift them twice.
    button.visibleStatusObjects = {AddPlate(node, "Plate", area.Local(), surface).GetNode()};
    button.selectMaterial = MaterialOf(Surface::AccentButton);
    button.disabledMaterial = MaterialOf(Surface::DisabledButton);
    // The ring extends 4 points beyond each side: a button of 300 by 66 gets a plate of 308 by 74.
    button.hoveredViz = AddPlate(node, "Hover", area.Local().Inset(-kHoverRing, -kHoverRing), Surface::Hover).GetNode();
    // The scale is the same on all axes and is derived from the longer side, so wide buttons do
    // not swell: 300 points give 1 + 6 / 300 = 1.02, which is 306. The area must not be empty, or
    // this divides by zero.
    node.GetComponent<TriggerLogic>()->selectionScale =
        Vector3::One() * (1.0f + kHoverGrowth / std::max(area.size.x, area.size.y));
    return button;
}

Area FaceOf(const Area& area) {
    constexpr float kMaxMarginShare = 0.1f;
    // The margin is 18 points from a width of 180 upwards and a tenth of the width below that, so
    // a 60-point button loses only 6 on each side.
    const float margin = std::min(kTextMargin, area.size.x * kMaxMarginShare);
    // A 66-point button has a face 56 high, 2.5 points below its top edge and 7.5 above its bottom
    // edge. The result is relative to the button's centre; the centre of `area` is ignored.
    return Area{{0.0f, kFaceLift}, area.size}.Inset(margin, 2.0f * kFaceLift);
}

KVButtonLogic& AddButton(Node& parent, std::string name, const Area& area, const Wording& caption, Action action,
                         Surface surface) {
    KVButtonLogic& button = AddBlankButton(parent, std::move(name), area, std::move(action), surface);
    Area face = FaceOf(area);
    // The cut leaves the centre alone, so the caption stays in the middle of the face. Lower
    // buttons keep their smaller height.
    face.size.y = std::min(face.size.y, kCaptionHeight);
    TextLabel& label = AddLabel(button.GetNode(), "Label", face, caption, TextRole::Strong);
    // The Strong role does not wrap by itself; captions may, within the height set above.
    label.style.wrap = true;
    // Puts the caption ahead of the plates that AddBlankButton added, so it is the button's first
    // child.
    label.GetNode().SetSiblingIndex(0);
    return button;
}

KVButtonLogic& AddDefaultButton(Node& parent, std::string name, const Area& area, const Wording& caption,
                                Action action) {
    KVButtonLogic& button = AddButton(parent, std::move(name), area, caption, std::move(action), Surface::AccentButton);
    button.isDefaultSelected = true;
    return button;
}

Option AddOption(Node& parent, std::string name, const Area& area, const Wording& caption, Action action,
                 std::string valueName) {
    KVButtonLogic& button = AddBlankButton(parent, std::move(name), area, std::move(action));
    const std::vector<Area> halves = FaceOf(area).Columns(2);
    AddLabel(button.GetNode(), "Caption", halves[0], caption, TextRole::Body, TextAlignment::Left);
    // The value starts empty, for the owner to fill in. It can hold text that a user typed, such
    // as a world's name, so markup is turned off.
    TextLabel& value =
        AddLabel(button.GetNode(), std::move(valueName), halves[1], {}, TextRole::Strong, TextAlignment::Right);
    value.style.richText = false;
    return {button, value};
}

TextLabel& AddPager(Node& parent, const Area& area, const std::function<void(int)>& scroll) {
    Area rest = area;
    // `scroll` is captured by value, because the reference ends with this call while the buttons
    // go on using it. Of an area 290 wide, the two buttons and their gaps leave 130 points for the
    // counter.
    AddButton(parent, "PreviousPage", rest.TakeLeft(kRowHeight), "◀", [scroll] { scroll(-1); });
    AddButton(parent, "NextPage", rest.TakeRight(kRowHeight), "▶", [scroll] { scroll(1); });
    return AddLabel(parent, "Counter", rest, {}, TextRole::Strong);
}

Panel AddPanel(MainMenuLogic& menu, std::string name, const Wording& title, Vector2 size, Vector2 center) {
    Node& node = menu.GetNode().AddChild(std::move(name));
    // Panels start hidden, and being listed in menu.panels makes them known to the menu.
    node.SetActive(false);
    node.SetLocalPosition(kPanelCenter);
    menu.panels.push_back(node);

    // `center` moves the layout within the panel, while the node itself is placed at kPanelCenter.
    const Area whole{center, size};
    AddPlate(node, "Background", whole, Surface::Panel);
    Area body = whole.Inset(kPanelMargin, kPanelMargin);
    // Without a title there is no title row: the header is an empty area that nothing should be
    // cut from, and the body keeps the full height.
    if (title.text.empty()) {
        return {node, {}, body};
    }
    const Area titleRow = body.TakeTop(kTitleHeight);
    AddLabel(node, "Title", titleRow, title, TextRole::Title, TextAlignment::Left);
    // The header is the right half of the title row. In a panel 1240 wide the row has 1172 points,
    // so 579 are left for controls beside the title.
    return {node, titleRow.Columns(2)[1], body};
}

KVButtonLogic& AddBackButton(MainMenuLogic& menu, Node& parent, Area& footer) {
    // Cuts the button from the caller's footer, so what remains there can hold further buttons.
    return AddButton(parent, "Back", footer.TakeLeft(kFooterButtonWidth), Translated("MENU_BACK"),
                     [&menu] { menu.GoBack(); });
}

Action ShowPanel(MainMenuLogic& menu, std::string name) {
    // The name moves into the action and is used only at the click, so the panel may be built
    // after the button that opens it.
    return [&menu, name = std::move(name)] { menu.ShowPanel(name); };
}

} // namespace Brickvale::Kit
