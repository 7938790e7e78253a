/*
 * Each effect is a pooled node that is taken, placed and played. Its pool is made in `OnCreate`,
 * and a component added to each copy gives the node back when its particle system stops, so the
 * `Add` methods never free anything.
 */
#include "session/BlockEffects.h"

#include "engine/render/ParticleSystem.h"
#include "foundation/KVPool.h"
#include "world/materials/MeshBlock.h"

using namespace Engine;
using KVCommon::KVPool;

namespace Brickvale {

namespace {

constexpr int kInitialPoolSize = 100;

/// Hands a pooled effect back when its last particle has died.
class ReturnToPool final : public Component {
public:
    explicit ReturnToPool(KVPool& pool) : mPool(pool) {}

private:
    void OnCreate() override {
        GetNode().GetComponent<ParticleSystem>()->Stopped.Subscribe(*this, [this] { mPool->Free(GetNode()); });
    }

    Ref<KVPool> mPool;
};

KVPool& CreateParticlePool(const Template& effect) {
    KVPool& pool = KVPool::CreatePool(effect);
    pool.Init(kInitialPoolSize, [&pool](Node& copy) { copy.AddComponent<ReturnToPool>(pool); });
    return pool;
}

ParticleSystem& TakeEffect(KVPool& pool, Vector3 pos) {
    Node& effect = pool.Get();
    effect.SetPosition(pos);
    return *effect.GetComponent<ParticleSystem>();
}

} // namespace

void BlockEffects::OnCreate() {
    mDebrisPool = CreateParticlePool(destroyBlockPrefab);
    mDustPool = CreateParticlePool(dustPrefab);
    mBuildDustPool = CreateParticlePool(buildBlockPrefab);
}

void BlockEffects::AddDebris(Vector3 pos, const BlockBase& removed) {
    const auto* meshBlock = dynamic_cast<const MeshBlock*>(&removed);
    // A block that is no `MeshBlock` has no tile of its own and gets tile (0, 0).
    const Vector2 tile = meshBlock ? meshBlock->frontUVOffsets : Vector2();

    ParticleSystem& debris = TakeEffect(*mDebrisPool, pos);
    // Frames are counted row by row: with 16 columns, tile (3, 2) is frame 2 * 16 + 3 = 35. It is
    // set before `Play`, as a reused effect still holds the tile of its last block.
    debris.settings.sheetFrame = TruncateToInt(tile.y) * debris.settings.sheetColumns + TruncateToInt(tile.x);
    debris.Play();
}

void BlockEffects::AddBuildDust(Vector3 pos) {
    TakeEffect(*mBuildDustPool, pos).Play();
}

void BlockEffects::AddDust(Vector3 pos) {
    TakeEffect(*mDustPool, pos).Play();
}

} // namespace Brickvale
