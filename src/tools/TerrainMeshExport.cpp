/*
 * Goes through the terrain's loaded chunks, builds each meshed one again into a shared buffer and
 * hands the result to a COLLADA exporter, which is saved once after the loop.
 */
#include "tools/TerrainMeshExport.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "tools/ColladaExporter.h"
#include "world/chunk/Chunk3D.h"
#include "world/chunk/MBO.h"
#include "world/materials/Materials.h"
#include "world/terrain/ChunkTerrain.h"

#include <fmt/format.h>

using namespace Engine;

namespace Brickvale {
namespace {

/// The indices of all materials, as one list.
std::vector<uint32_t> AllIndices(const MBO& buffer) {
    // The lists index the same vertices, so they are joined without an offset: {0, 1, 2} and {4,
    // 5, 6} become {0, 1, 2, 4, 5, 6}.
    std::vector<uint32_t> indices;
    for (const std::vector<uint32_t>& list : buffer.indices) {
        indices.insert(indices.end(), list.begin(), list.end());
    }
    return indices;
}

} // namespace

size_t ExportChunkMeshes(const ChunkTerrain& terrain, const std::filesystem::path& file) {
    Utils::ColladaExporter exporter(file);
    // The meshes that are drawn keep no copy of their vertices, so each chunk is meshed once more.
    MBO buffer(terrain.materials->MaterialCount());
    size_t written = 0;
    for (const auto& [index, chunk] : terrain.chunkHashMap) {
        if (!chunk->hasMesh) {
            continue;
        }
        // One buffer serves all chunks; without the reset it would still hold the chunk before.
        buffer.Reset();
        chunk->Build(buffer, 0);
        const std::vector<uint32_t> indices = AllIndices(buffer);
        // A chunk can have been meshed and still have no faces. It gets no geometry and is not
        // counted.
        if (indices.empty()) {
            continue;
        }
        const std::string id = fmt::format("chunk_{}_{}", chunk->mChunkX, chunk->mChunkZ);
        exporter.AddGeometry(
            id, Utils::ColladaMesh{.positions = buffer.vertices, .normals = buffer.normals, .indices = indices});
        exporter.AddGeometryToScene(id, id, Utils::ColladaExporter::MirroredMatrix(chunk->GetNode().LocalToWorld()));
        ++written;
    }
    exporter.Save();
    Log::Info("Exported the meshes of {} chunks to {}", written, file.string());
    return written;
}

} // namespace Brickvale
