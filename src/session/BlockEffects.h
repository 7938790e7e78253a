#pragma once

#include "engine/core/Node.h"

namespace KVCommon {
class KVPool;
}

namespace Brickvale {

class BlockBase;

/// The particles of building, digging and walking, each kind from a pool of its own. Positions are in world space.
class BlockEffects final : public Engine::Component {
public:
    /// Each has a particle system on its root. That of the first shows a tile of the block atlas.
    Engine::Template destroyBlockPrefab;
    Engine::Template buildBlockPrefab;
    Engine::Template dustPrefab;

    void AddDebris(Engine::Vector3 pos, const BlockBase& removed);
    void AddBuildDust(Engine::Vector3 pos);
    void AddDust(Engine::Vector3 pos);

private:
    void OnCreate() override;

    Engine::Ref<KVCommon::KVPool> mDebrisPool;
    Engine::Ref<KVCommon::KVPool> mBuildDustPool;
    Engine::Ref<KVCommon::KVPool> mDustPool;
};

} // namespace Brickvale
