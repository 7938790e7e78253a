#pragma once

#include <cstddef>
#include <filesystem>

namespace Brickvale {

class ChunkTerrain;

/// Writes the near meshes of the loaded chunks that have been meshed as one COLLADA document: a geometry and a node,
/// placed where the chunk lies, for each chunk with any faces. Main thread. Returns the number of chunks written.
/// Throws `Engine::SystemError` if the file cannot be written.
size_t ExportChunkMeshes(const ChunkTerrain& terrain, const std::filesystem::path& file);

} // namespace Brickvale
