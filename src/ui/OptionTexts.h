#pragma once

#include "engine/text/Localization.h"

#include <string>

/// How the options spell the state of a switch, in the player's language.
namespace Brickvale::OptionTexts {

inline std::string OnOrOff(bool on) {
    return Engine::Localization::Get(on ? "ON" : "OFF");
}

inline std::string EnabledOrDisabled(bool enabled) {
    return Engine::Localization::Get(enabled ? "ENABLED" : "DISABLED");
}

} // namespace Brickvale::OptionTexts
