/*
 * Builds one small world and hands the same terrain to each caller. The constructor wires
 * catalogue, generator and terrain together and finishes the pipeline, so the terrain is ready
 * when Terrain returns. What one input leaves in a chunk is still there for the next, so a caller
 * has to reset the chunk it works on.
 */
#pragma once

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "world/chunk/Chunk3D.h"
#include "world/generators/FlatTerrainGen.h"
#include "world/materials/Materials.h"
#include "world/terrain/ChunkTerrain.h"

namespace Testing {

/// A flat terrain with a handful of shapeless block types, which needs no assets.
class FuzzWorld {
public:
    static Brickvale::ChunkTerrain& Terrain() {
        // Never destroyed: the fuzzer ends the process without unwinding.
        static FuzzWorld* const world = new FuzzWorld;
        return *world->mTerrain;
    }

private:
    FuzzWorld() {
        // Set before the scene is built, so that building it logs nothing either.
        Engine::Log::SetHandler([](Engine::Log::Level, std::string_view) {});
        mApp.GetScene().Build([&](Engine::Node& root) {
            Engine::Node& catalogue = root.AddChild("Materials");
            AddType(catalogue, 0, 0, Engine::Color::Black());
            AddType(catalogue, 1, 2, Engine::Color::Red());
            AddType(catalogue, Brickvale::BlockValue::kFallback, 15, Engine::Color::Black());

            mTerrain = &root.AddChild("Terrain").AddComponent<Brickvale::ChunkTerrain>();
            mTerrain->materials = catalogue.AddComponent<Brickvale::Materials>();
            mTerrain->terrainGenerator = root.AddComponent<TerrainGenerators::FlatTerrainGen>();
            mTerrain->visibilityRange = 1;
            // Keeps chunk work on the calling thread, so that an input runs the same way each
            // time.
            mTerrain->multiThreading = false;
        });
        mTerrain->FinishPipelineDirect();
    }

    void AddType(Engine::Node& catalogue, uint32_t id, int lightRedux, Engine::Color light) {
        auto& type = catalogue.AddChild("Type").AddComponent<Brickvale::BlockBase>();
        type.mBlockID = id;
        type.mLightRedux = lightRedux;
        type.mLightColor = light;
        type.Solid = lightRedux == Brickvale::BlockBase::kOpaque;
        type.blockMaterial = mMaterial;
    }

    Engine::Application mApp;
    std::shared_ptr<Engine::Material> mMaterial = std::make_shared<Engine::Material>(nullptr);
    // Points into the scene that mApp holds and is valid only as long as that is.
    Brickvale::ChunkTerrain* mTerrain = nullptr;
};

} // namespace Testing
