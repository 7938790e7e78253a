/*
 * Types a key's label text into the keyboard and finds the physical key that matches it.
 */
#include "ui/VirtualKeyLogic.h"

#include "engine/core/Text.h"
#include "engine/text/TextLabel.h"
#include "ui/KeyboardLogic.h"

using namespace Engine;

namespace Brickvale {

const std::string& VirtualKeyLogic::GetKeyString() const {
    return GetNode().Child(0).GetComponent<TextLabel>()->text;
}

std::optional<Key> VirtualKeyLogic::GetKeyCode() const {
    // A kc that is set skips the search; if no key name matches the label, the result is empty.
    for (size_t index = 0; !kc && index < kKeyCount; ++index) {
        if (const auto key = static_cast<Key>(index); Text::EqualsIgnoringCase(KeyName(key), GetKeyString())) {
            return key;
        }
    }
    return kc;
}

void VirtualKeyLogic::OnPressVKL() const {
    KeyboardLogic::Instance()->OnKey(GetKeyString());
}

} // namespace Brickvale
