/*
 * Builds the on-screen keyboard: a display, layouts of keys that can be switched, and buttons that
 * end or clear the entry. KeyboardLogic gets the root node of each layout, so whole groups can be
 * shown or hidden without building keys anew. Character keys report through a VirtualKeyLogic of
 * their own, while the other buttons call KeyboardLogic directly.
 */
#include "content/menus/Panels.h"
#include "content/menus/kit/Kit.h"
#include "session/GameLogic.h"
#include "ui/BrickvaleMenuLogic.h"
#include "ui/KeyboardLogic.h"
#include "ui/VirtualKeyLogic.h"

using namespace Engine;
using namespace Brickvale::Kit;

namespace Brickvale {
namespace {

constexpr float kKeyGap = 10.0f;
constexpr float kKeyWidth = 84.0f;
constexpr float kKeyHeight = 72.0f;
// As wide as two keys with the gap between them: 2 * 84 + 10 = 178 points.
constexpr float kWideKeyWidth = 2.0f * kKeyWidth + kKeyGap;
constexpr float kDisplayHeight = 92.0f;

KVButtonLogic& AddKey(Node& layout, const Area& area, char character) {
    const std::string label(1, character);
    KVButtonLogic& button = AddButton(layout, "Key " + label, area, label);
    // The component is added once, when the handler is made, and not at each press. It is passed
    // no character here, which appears only in the label and the node's name.
    OnClick(button, [&key = button.GetNode().AddComponent<VirtualKeyLogic>()] { key.OnPressVKL(); });
    return button;
}

// There is one gap fewer than there are keys: 10 keys take 10 * 94 - 10 = 930 points. Expects at
// least one key.
constexpr float RowWidth(size_t keys) {
    return static_cast<float>(keys) * (kKeyWidth + kKeyGap) - kKeyGap;
}

/// Centred in the row.
void AddKeys(Node& layout, const Area& row, std::string_view characters) {
    // Centring staggers the rows: nine letters take 836 points, so their row starts 47 points
    // further in than one of ten.
    Area rest = row.Resized({RowWidth(characters.size()), row.size.y});
    for (char character : characters) {
        AddKey(layout, rest.TakeLeft(kKeyWidth, kKeyGap), character);
    }
}

void AddDisplay(KeyboardLogic& keyboard, const Area& area) {
    keyboard.displayText = AddSlateLabel(keyboard.GetNode(), "Display", area, {}, TextRole::Title);
    keyboard.displayText->style.richText = false;
    // Lets a long entry shrink to half the usual smallest size.
    keyboard.displayText->style.minSize /= 2.0f;
}

void AddLayouts(KeyboardLogic& keyboard, Area keys) {
    Node& panel = keyboard.GetNode();
    // Each call uses up one row, so the calls must run from the top of the keyboard to the bottom.
    const auto takeRow = [&keys] { return keys.TakeTop(kKeyHeight, kKeyGap); };

    const Area topRow = takeRow();
    keyboard.numericRoot = AddGroup(panel, "Numeric");
    AddKeys(*keyboard.numericRoot, topRow, "1234567890-");
    keyboard.specialRoot = AddGroup(panel, "Special");
    // Digits and symbols share the top row, so only one of these groups may show at a time; the
    // digits come first.
    keyboard.specialRoot->SetActive(false);
    constexpr std::string_view kSymbols = "@.:-_+!?#&'";
    AddKeys(*keyboard.specialRoot, topRow, kSymbols);

    keyboard.alphaRoot = AddGroup(panel, "Alpha");
    AddKeys(*keyboard.alphaRoot, takeRow(), "QWERTYUIOP");
    const Area middleRow = takeRow();
    AddKeys(*keyboard.alphaRoot, middleRow, "ASDFGHJKL");
    // Beside these letters the symbols hold the brackets around an IPv6 address that is followed by its port.
    Area besideLetters = middleRow.Resized({RowWidth(kSymbols.size()), kKeyHeight});
    // The symbols span 1024 points and the nine letters 836, which leaves 94 on either side:
    // exactly a key and its gap.
    AddKey(*keyboard.specialRoot, besideLetters.TakeLeft(kKeyWidth), '[');
    AddKey(*keyboard.specialRoot, besideLetters.TakeRight(kKeyWidth), ']');
    Area lastLetters = takeRow();
    AddKeys(*keyboard.alphaRoot, lastLetters, "ZXCVBNM");
    // In a row of 1024 points the seven letters take 648 and leave 188 on the right, enough for a
    // wide key and a gap. The key belongs to the panel and not to a layout, so it stays when a
    // layout is hidden.
    const Area backspace = lastLetters.TakeRight(kWideKeyWidth);
    AddLabel(AddBlankButton(panel, "Backspace", backspace, [&keyboard] { keyboard.Backspace(); }).GetNode(), "Label",
             FaceOf(backspace), "⌫", TextRole::Title);

    Area bottomRow = takeRow();
    keyboard.switchKey = AddButton(panel, "Switch", bottomRow.TakeLeft(kWideKeyWidth, kKeyGap), "123 @#", [&keyboard] {
                             keyboard.SwitchLayout();
                         }).GetNode();
    keyboard.pointKey = AddKey(panel, bottomRow.TakeRight(kWideKeyWidth, kKeyGap), '.').GetNode();
    // Gets what the two wide keys leave of the row. A space is invisible as a label, so the key
    // needs a caption as well.
    KVButtonLogic& space = AddKey(*keyboard.alphaRoot, bottomRow, ' ');
    AddLabel(space.GetNode(), "Caption", FaceOf(bottomRow), Translated("KEY_SPACE"), TextRole::Note);
}

} // namespace

void BuildKeyboardPanel(GameLogic& hub) {
    Panel panel = AddPanel(*hub.menuLogic, "Keyboard", {}, {1092.0f, 664.0f});
    auto& keyboard = panel.node.AddComponent<KeyboardLogic>();

    Area footer = panel.body.TakeBottom();
    AddDisplay(keyboard, panel.body.TakeTop(kDisplayHeight));
    AddLayouts(keyboard, panel.body);

    AddButton(panel.node, "Cancel", footer.TakeLeft(kFooterButtonWidth), Translated("MENU_CANCEL"),
              [&keyboard] { keyboard.Cancel(); });
    AddDefaultButton(panel.node, "OK", footer.TakeRight(kFooterButtonWidth), Translated("MENU_OK"),
                     [&keyboard] { keyboard.OK(); });
    // Cancel and OK are equally wide, so the middle of what they leave is also the middle of the
    // footer.
    AddButton(panel.node, "Clear", footer.Resized({kFooterButtonWidth, kRowHeight}), Translated("MENU_CLEAR"),
              [&keyboard] { keyboard.Clear(); });
}

} // namespace Brickvale
