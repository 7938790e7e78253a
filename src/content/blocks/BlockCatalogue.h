#pragma once

#include "engine/core/Node.h"

#include <vector>

namespace Brickvale {

class Materials;

/// Adds the node "Materials" with every block type of assets/catalogue/blocks.json, and compiles it. `parent` must
/// stand at the origin. Throws `DataError` or `SystemError` when the assets are faulty or missing.
Materials& AddBlockCatalogue(Engine::Node& parent);

/// What the tools of the scene's database put into the world, in the same order on every peer.
std::vector<Engine::Template> SpawnableTemplates();

} // namespace Brickvale
