/*
 * Writes the translation of `key` into the label when enabled, and again whenever the language
 * changes until it is disabled.
 */
#include "ui/widgets/LocalizedTextLabel.h"

#include "engine/core/Node.h"
#include "engine/text/Localization.h"
#include "engine/text/TextLabel.h"

using namespace Engine;

namespace Brickvale {

void LocalizedTextLabel::Localize() {
    TextLabel* label = GetNode().GetComponent<TextLabel>();
    if (label && !key.empty()) {
        label->text = Localization::Get(key, sheet);
    }
}

void LocalizedTextLabel::OnEnable() {
    Localization::LanguageChanged().Subscribe(*this, &LocalizedTextLabel::Localize);
    // The language may have changed while this component was disabled and not subscribed.
    Localize();
}

void LocalizedTextLabel::OnDisable() {
    Localization::LanguageChanged().Unsubscribe(*this);
}

} // namespace Brickvale
