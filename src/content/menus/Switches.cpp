/*
 * Builds switches from blank buttons: a symbol, an optional caption, and a cross over the symbol.
 * The caller keeps the returned cross and sets the look of the switch by activating or hiding it.
 */
#include "content/menus/Switches.h"

#include "session/GameLogic.h"
#include "ui/OptionsMenu.h"

using namespace Engine;
using namespace Brickvale::Kit;

namespace Brickvale {
namespace {

constexpr float kSymbolSize = 40.0f;
constexpr Color kSignColor = Color::FromHex(0xD8402A);

TextLabel& AddSymbol(Node& button, std::string name, const Area& area, const char* symbol, float size) {
    // The box is twice the symbol's size, so a 30-point symbol gets 60 by 60 points even in a
    // column only 40 wide.
    TextLabel& label = AddLabel(button, std::move(name), area.Resized({2.0f * size, 2.0f * size}), symbol);
    label.style.size = size * kMetresPerPoint;
    return label;
}

} // namespace

Node& AddSwitch(Node& parent, std::string name, const Area& area, const Wording& caption, const char* symbol,
                Action action) {
    Node& button = AddBlankButton(parent, std::move(name), area, std::move(action)).GetNode();
    Area face = FaceOf(area);
    const Area symbolArea = caption.text.empty() ? face : face.TakeRight(kSymbolSize);
    if (!caption.text.empty()) {
        AddLabel(button, "Label", face, caption, TextRole::Body, TextAlignment::Left);
    }
    AddSymbol(button, "Symbol", symbolArea, symbol, 0.75f * kSymbolSize);

    // The cross shares the symbol's centre and sorts one step above it. It starts hidden, so a new
    // switch looks switched on.
    TextLabel& sign = AddSymbol(button, "Sign", symbolArea, "✕", kSymbolSize);
    sign.color = kSignColor;
    sign.sortingOrder = kTextOrder + 1;
    sign.GetNode().SetActive(false);
    return sign.GetNode();
}

Node& AddMicrophoneSwitch(GameLogic& hub, Node& parent, const Area& area) {
    // The click reads optionsMenu anew each time, so the pointer is not needed while the panel is
    // built.
    return AddSwitch(parent, "Microphone", area, Translated("SESSION_MICROPHONE"), kVoiceSymbol,
                     [&hub] { hub.optionsMenu->OnToggleMicrophone(); });
}

} // namespace Brickvale
