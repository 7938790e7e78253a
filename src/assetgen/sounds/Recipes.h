#pragma once

#include "assetgen/sounds/Signal.h"
#include "engine/audio/AudioClip.h"

#include <map>
#include <string>

namespace Brickvale::SoundGen {

/// Makes a finished sound. Another generator gives another take of it.
using Recipe = std::function<Engine::AudioSamples(Random&)>;
/// By the name of the audio item.
using Recipes = std::map<std::string, Recipe>;

Recipes EffectRecipes();
Recipes AmbienceRecipes();
/// One for each score in assets/audio/scores.json.
Recipes MusicRecipes();

} // namespace Brickvale::SoundGen
