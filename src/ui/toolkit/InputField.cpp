/*
 * Opens the on-screen keyboard on pointer release, takes the typed text back through a callback,
 * and rewrites the label from `text` on every update.
 */
#include "ui/toolkit/InputField.h"

#include "engine/core/Text.h"
#include "engine/text/TextLabel.h"
#include "session/GameLogic.h"

using namespace Engine;

namespace Brickvale {

void InputField::OnPointerUp() {
    // The reference is tested when the callback runs, as the field may be gone by then.
    const auto take = [self = Ref<InputField>(this)] {
        if (self) {
            self->text = GameLogic::Instance()->inputText;
        }
    };
    if (TakesInput()) {
        GameLogic::Instance()->OpenKeyboardInput(take, contentType, text);
    }
}

void InputField::OnUpdate() {
    if (auto* label = GetNode().GetComponentInChildren<TextLabel>()) {
        label->text = contentType == TextContentType::Password ? std::string(Text::CharacterCount(text), '*') : text;
    }
}

} // namespace Brickvale
