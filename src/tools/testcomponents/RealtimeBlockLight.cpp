/*
 * Looks up the chunk at the node's position late in the frame and keeps it only once its state is
 * past `FinishGeometryBuild`. The pointer is cleared first, so no chunk outlasts its frame here.
 */
#include "tools/testcomponents/RealtimeBlockLight.h"

#include "engine/core/Node.h"
#include "legacy/BlockTerrain.h"
#include "legacy/Chunk.h"

using namespace Engine;

namespace Brickvale {

void RealtimeBlockLight::OnLateUpdate() {
    currChunk = nullptr;
    if (!testTerrain) {
        return;
    }
    const Vector3 position = GetNode().Position();
    Chunk* chunk = testTerrain->FindChunk(BlockTerrain::GetIndexByPosition(position));
    if (chunk != nullptr && chunk->CurrentChunkState() > Chunk::ChunkState::FinishGeometryBuild) {
        currChunk = chunk;
    }
}

} // namespace Brickvale
