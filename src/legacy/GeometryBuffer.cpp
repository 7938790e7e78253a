/*
 * Keeps the counts that divide a chunk's geometry into segments. Filling raises the running
 * counts, `SetMarker` records them as a closed segment, and `SwitchSegment` empties the next
 * segment's lists. Readers then use the markers to know how much of each segment is valid.
 */
#include "legacy/GeometryBuffer.h"

#include "legacy/Chunk.h"

#include <numeric>

namespace Brickvale {

GeometryBuffer::GeometryBuffer(int materials)
    : indexCount(static_cast<size_t>(materials)), materialCount(materials),
      LA_Lights_float(static_cast<size_t>(Chunk::kCellCount)) {
    for (Segment& segment : segments) {
        segment.Indeces.resize(static_cast<size_t>(materials));
    }
}

void GeometryBuffer::Reset() {
    segmentIndex = 0;
    // Only the first segment is emptied here. Later ones keep their old contents until they are
    // switched to.
    SwitchSegment(0);
    std::ranges::fill(indexCount, 0);
    vertexMarker.clear();
    indexMarker.clear();
    collisionVertexMarker.clear();
    collisionIndexMarker.clear();
    lightBfsQueue.clear();
    lightRemovalBfsQueue.clear();
}

// Does not change `segmentIndex`; the caller sets that. Close the previous segment first, since
// the vertex and collision counts are zeroed here.
void GeometryBuffer::SwitchSegment(int index) {
    Segment& segment = segments[static_cast<size_t>(index)];
    segment.Vertices.clear();
    segment.Normals.clear();
    segment.UVs.clear();
    for (std::vector<uint32_t>& indices : segment.Indeces) {
        indices.clear();
    }
    segment.VerticesCollision.clear();
    segment.IndecesCollision.clear();
    vertexCount = 0;
    vertexCountCollision = 0;
    indexCountCollision = 0;
}

void GeometryBuffer::SetMarker() {
    vertexMarker.push_back(vertexCount);
    collisionVertexMarker.push_back(vertexCountCollision);
    indexMarker.push_back(indexCount);
    std::ranges::fill(indexCount, 0);
    collisionIndexMarker.push_back(indexCountCollision);
    vertexCount = 0;
    vertexCountCollision = 0;
    indexCountCollision = 0;
}

std::vector<int> GeometryBuffer::GetSubMeshIndeces(int segment) const {
    std::vector<int> used;
    // Index counts of {0, 6, 0, 12} give {1, 3}. A segment that is not closed yet makes `at`
    // throw.
    const std::vector<int>& counts = indexMarker.at(static_cast<size_t>(segment));
    for (int material = 0; material < static_cast<int>(counts.size()); ++material) {
        if (counts[static_cast<size_t>(material)] > 0) {
            used.push_back(material);
        }
    }
    return used;
}

int GeometryBuffer::ClosedVertexCount() const {
    return std::accumulate(vertexMarker.begin(), vertexMarker.end(), 0);
}

} // namespace Brickvale
