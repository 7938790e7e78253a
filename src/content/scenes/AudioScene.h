#pragma once

namespace Brickvale {

class GameLogic;

/// Gives the sound device the items of the audio catalogue.
void AddAudioItems();

/// Gives the sound device the game's music, ambience and effects, and the hub the audio facade and the world's clock.
/// The environment must have been built.
void BuildAudio(GameLogic& hub);

} // namespace Brickvale
