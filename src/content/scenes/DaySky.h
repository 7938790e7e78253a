#pragma once

namespace Engine {
class Node;
}

namespace Brickvale {

class KVEnvironment;

/// Adds the child "Environment": sky, sun, moon, stars, clouds, aurora, planet, dust and fireflies. Switches fog on.
KVEnvironment& AddDaySky(Engine::Node& parent);

} // namespace Brickvale
