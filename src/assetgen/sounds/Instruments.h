#pragma once

#include "assetgen/sounds/Signal.h"

#include <string_view>

namespace Brickvale::SoundGen {

/// One note of the named instrument, held for `seconds`; it may ring on for longer.
/// `pitch` counts semitones, with middle C at 60. Throws Engine::DataError for an unknown instrument.
Signal PlayNote(std::string_view instrument, int pitch, float seconds);

} // namespace Brickvale::SoundGen
