/*
 * Finds equal vertices with a hash table and replaces each by the first of its kind. One pass
 * closes up the four vertex streams in place and notes in `joined` where every old vertex went;
 * the material index lists are then translated through it. The collision lists have vertices of
 * their own and are left alone. All streams must be complete, light included, before this runs.
 */
#include "world/chunk/VertexWelder.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Brickvale {

using namespace Engine;

namespace {

constexpr uint32_t kEmpty = UINT32_MAX;

uint64_t Mix(uint64_t hash, float value) {
    // Rotating brings the well-mixed high bits down to where the table's mask looks.
    return std::rotl((hash ^ std::bit_cast<uint32_t>(value)) * 0x9E3779B97F4A7C15u, 31);
}

template <typename T>
bool SameBits(const T& a, const T& b) {
    // Compared by bits, as the hash is: 0 and -0 stay apart, and a NaN equals its own copy.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

} // namespace

void VertexWelder::Weld(MBO& buffer, std::vector<uint32_t>& joined) {
    const size_t count = buffer.vertices.size();
    joined.clear();
    if (buffer.normals.size() != count || buffer.uvs.size() != count || buffer.uvs2.size() != count) {
        return;
    }
    // At most half full, so a search always meets an empty slot; 100 vertices get 256 slots.
    const size_t tableSize = std::bit_ceil(std::max<size_t>(2 * count, 16));
    const size_t mask = tableSize - 1;
    mTable.assign(tableSize, kEmpty);
    joined.resize(count);

    // Kept vertices are moved down in place: the one written to is never one still to be read.
    uint32_t kept = 0;
    for (size_t vertex = 0; vertex < count; ++vertex) {
        const Vector3 position = buffer.vertices[vertex];
        const Vector4 tile = buffer.uvs[vertex];
        const Vector4 light = buffer.uvs2[vertex];
        // Part of the vertex is enough to spread the slots, since the full comparison below
        // decides.
        uint64_t hash = Mix(Mix(Mix(Mix(Mix(0, position.x), position.y), position.z), tile.z), light.x);
        size_t slot = hash & mask;
        for (;; slot = (slot + 1) & mask) {
            const uint32_t other = mTable[slot];
            if (other == kEmpty) {
                mTable[slot] = kept;
                buffer.vertices[kept] = position;
                buffer.normals[kept] = buffer.normals[vertex];
                buffer.uvs[kept] = tile;
                buffer.uvs2[kept] = light;
                joined[vertex] = kept++;
                break;
            }
            if (SameBits(buffer.vertices[other], position) && SameBits(buffer.uvs[other], tile) &&
                SameBits(buffer.uvs2[other], light) && SameBits(buffer.normals[other], buffer.normals[vertex])) {
                joined[vertex] = other;
                break;
            }
        }
    }
    buffer.vertices.resize(kept);
    buffer.normals.resize(kept);
    buffer.uvs.resize(kept);
    buffer.uvs2.resize(kept);
    for (std::vector<uint32_t>& indices : buffer.indices) {
        for (uint32_t& index : indices) {
            index = joined[index];
        }
    }
}

} // namespace Brickvale
