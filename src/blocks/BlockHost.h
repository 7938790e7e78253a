#pragma once

#include "engine/core/Singleton.h"
#include "engine/math/Vector.h"

#include <string_view>

namespace Brickvale {

/// What blocks and their objects need of the game above them. Without a host they are silent, and TNT is a dud.
class BlockHost : public Engine::Singleton<BlockHost> {
public:
    /// This peer decides what happens in the world: it is the host, or plays alone.
    virtual bool IsGameOwner() const = 0;

    /// Clears the blocks round `centre` in the next frame, in a way that reaches every player.
    virtual void QueueExplosion(Engine::Vector3 centre) = 0;

    virtual void PlaySoundAt(std::string_view item, Engine::Vector3 position) = 0;
};

} // namespace Brickvale
