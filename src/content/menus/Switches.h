#pragma once

#include "content/menus/kit/Kit.h"

namespace Brickvale {

class GameLogic;

inline constexpr float kSwitchWidth = 300.0f;

/// Characters that stand for what a switch allows.
inline constexpr const char* kBuildSymbol = "⚒";
inline constexpr const char* kVoiceSymbol = "♪";
inline constexpr const char* kViewSymbol = "▣";

/// A button with a symbol, after a caption if there is one. Returns a child of the button: the sign that strikes the
/// symbol out, for the caller to show while the switch is off.
Engine::Node& AddSwitch(Engine::Node& parent, std::string name, const Kit::Area& area, const Kit::Wording& caption,
                        const char* symbol, Kit::Action action);

Engine::Node& AddMicrophoneSwitch(GameLogic& hub, Engine::Node& parent, const Kit::Area& area);

} // namespace Brickvale
