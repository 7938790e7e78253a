#pragma once

#include "engine/audio/Sound.h"

#include <string_view>

/// Plays items by name on the application's `AudioDevice`. Without one, they do nothing and give null. Main thread
/// only.
namespace Engine::Audio {

/// From no direction. `volume` scales the item's own.
Ref<Sound> Play(std::string_view item, float volume = 1.0f);
/// At a place in the world.
Ref<Sound> PlayAt(std::string_view item, Vector3 position);
/// At a node, moving with it.
Ref<Sound> PlayAt(std::string_view item, Node& node);

/// Fades over from the music that is playing.
Ref<Sound> PlayMusic(std::string_view item);
void StopMusic(float fadeSeconds = 0.0f);
/// Null once the music has ended or has been told to stop.
Ref<Sound> CurrentMusic();
bool IsMusicPlaying(std::string_view item);

Ref<Sound> PlayAmbience(std::string_view item);
void StopAmbience(float fadeSeconds = 0.0f);
Ref<Sound> CurrentAmbience();

/// 0 to 1, and 1 until it is set. It holds for sounds that are already playing, too.
float CategoryVolume(std::string_view category);
void SetCategoryVolume(std::string_view category, float volume);

} // namespace Engine::Audio
