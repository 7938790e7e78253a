#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/formats/MemoryStream.h"
#include "engine/render/Material.h"
#include "legacy/BlockTerrain.h"
#include "world/materials/Materials.h"

using namespace Brickvale;
using namespace Engine;

namespace {

/// A flat first-generation terrain round the origin, with a handful of shapeless block types that need no assets.
class LegacyWorld {
public:
    static BlockTerrain& Terrain() {
        // Never destroyed: the fuzzer ends the process without unwinding.
        static LegacyWorld* const world = new LegacyWorld;
        return *world->mTerrain;
    }

private:
    LegacyWorld() {
        Log::SetHandler([](Log::Level, std::string_view) {});
        mApp.GetScene().Build([&](Node& root) {
            Node& catalogue = root.AddChild("Materials");
            AddType(catalogue, 0, 0);
            AddType(catalogue, 1, BlockBase::kOpaque);
            AddType(catalogue, BlockValue::kFallback, BlockBase::kOpaque);
            mTerrain = &root.AddChild("Terrain").AddComponent<BlockTerrain>();
            mTerrain->materials = catalogue.AddComponent<Materials>();
            mTerrain->activeTargets = {root.AddChild("Target")};
            mTerrain->mChunkGenerationType = TerrainGenerationType::TG_FlatLand;
            mTerrain->visibilityRange = 1;
            mTerrain->useMultiThreading = false;
            mTerrain->update = false;
        });
        mTerrain->Init();
    }

    void AddType(Node& catalogue, uint32_t id, int lightRedux) {
        auto& type = catalogue.AddChild("Type").AddComponent<BlockBase>();
        type.mBlockID = id;
        type.mLightRedux = lightRedux;
        type.Solid = lightRedux == BlockBase::kOpaque;
        type.blockMaterial = mMaterial;
    }

    Application mApp;
    std::shared_ptr<Material> mMaterial = std::make_shared<Material>(nullptr);
    BlockTerrain* mTerrain = nullptr;
};

constexpr int kMostSteps = 400;

/// Streams the chunks round the origin in, and gives the cells of the origin's chunk.
std::vector<uint32_t> Streamed(BlockTerrain& terrain) {
    for (int step = 0; step < kMostSteps && (step == 0 || terrain.Loading()); ++step) {
        terrain.InternalUpdate();
    }
    const Chunk* chunk = terrain.GetChunkByPos({});
    BV_ASSERT(chunk);
    return chunk->mBlockData;
}

} // namespace

/// The input is taken as a file of chunk records. A file that is refused is left as it was; the cells of one that is
/// taken come back the same once written again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BlockTerrain& terrain = LegacyWorld::Terrain();
    const auto records = std::make_shared<MemoryStream>(ByteSpan(data, size));
    try {
        terrain.InitFromDataStream(records);
    } catch (const std::exception&) {
        BV_ASSERT(records->Length() == size && std::equal(data, data + size, records->Data().begin()));
        return 0;
    }
    const std::vector<uint32_t> cells = Streamed(terrain);
    for (const auto& [key, chunk] : terrain.mChunkHashMap) {
        chunk->dirty = true;
    }
    terrain.SaveChunks();
    terrain.ClearChunks();
    BV_ASSERT(Streamed(terrain) == cells);
    terrain.Close();
    return 0;
}
