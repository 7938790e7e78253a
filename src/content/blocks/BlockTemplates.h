#pragma once

#include "engine/core/Node.h"

#include <memory>

namespace Brickvale {

class BlockArt;

/// The scene objects that belong to block types. A model fills the unit cell from its node's origin, unless it says
/// otherwise.
namespace BlockTemplates {

using SharedArt = std::shared_ptr<const BlockArt>;

/// The ambient light of icons and previews.
inline constexpr float kAmbient = 1;

Engine::Template PaintBucket(const SharedArt& art);
Engine::Template PickAxe(const SharedArt& art);
Engine::Template Matchbox(const SharedArt& art);
Engine::Template FireworkTube(const SharedArt& art);
Engine::Template SheepModel(const SharedArt& art);

/// Stands on its origin.
Engine::Template Sheep(const SharedArt& art);
/// Stands on its origin, and shoots fireballs into the air until it is spent.
Engine::Template Firework(const SharedArt& art);
Engine::Template Fireball();

/// A loose block of TNT with its fuse burning.
Engine::Template FusedTnt(const SharedArt& art);
/// The fuse of a TNT cell that has been lit.
Engine::Template Explosion();
/// The flash and smoke of either.
Engine::Template ExplosionEffect();

} // namespace BlockTemplates
} // namespace Brickvale
