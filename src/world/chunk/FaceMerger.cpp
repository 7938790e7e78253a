/*
 * Rewrites a mesh in place so that equal square faces lying side by side become larger rectangles.
 * Merge walks the index list of each material, and TakeFace sorts it into faces that qualify and
 * triangles that stay. JoinIntoRectangles then groups the faces, and Rebuild writes the kept
 * triangles first and the rectangles after them, an order on which the vertex mapping for the
 * caller depends. The steps share member vectors that are cleared and refilled, so each step must
 * have consumed what the next one overwrites. The buffer is only read until Rebuild, and stays
 * untouched when no face qualifies.
 */
#include "world/chunk/FaceMerger.h"

#include "world/chunk/MBO.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>
#include <tuple>

namespace Brickvale {

using namespace Engine;

namespace {

constexpr size_t kQuadIndices = 6;
constexpr uint32_t kQuadVertices = 4;

// Looks are compared bit by bit, so 0 and -0 count as different and such faces merely stay apart.
uint32_t Bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

// A face must advance by a whole tile, or not at all, for each cell. Only then does a tile
// coordinate that runs on across the rectangle, say from 0 to 3 over three cells, show what the
// three separate faces showed.
bool IsStep(float value) {
    return value == 0 || value == 1 || value == -1;
}

/// The corner (s, t) of a vertex as 0 + s + 2 t, when the face spans exactly one cell of the grid; else -1.
struct Corners {
    int axis = -1;
    float plane = 0;
    std::array<int32_t, 2> cell{};
    std::array<uint8_t, kQuadVertices> ofVertex{};
};

// Fails unless the four vertices are exactly the corners of one grid cell in a plane across one
// axis. On failure `corners` may be partly filled and must not be used.
bool FindCorners(const Vector3* positions, float cellSize, Corners& corners) {
    // By axis, then by vertex.
    std::array<std::array<float, kQuadVertices>, 3> values{};
    for (uint32_t vertex = 0; vertex < kQuadVertices; ++vertex) {
        values[0][vertex] = positions[vertex].x;
        values[1][vertex] = positions[vertex].y;
        values[2][vertex] = positions[vertex].z;
    }
    int flatAxes = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const std::array<float, kQuadVertices>& along = values[axis];
        if (along[1] == along[0] && along[2] == along[0] && along[3] == along[0]) {
            corners.axis = axis;
            corners.plane = along[0];
            ++flatAxes;
        }
    }
    // No flat axis means a slanted face; two or three mean that it has shrunk to a line or a
    // point.
    if (flatAxes != 1) {
        return false;
    }
    corners.ofVertex = {};
    for (int side = 0; side < 2; ++side) {
        // The sides follow the axis cyclically: for a face across y (axis 1), s runs along z and t
        // along x. Rebuild must use the same order.
        const std::array<float, kQuadVertices>& along = values[(corners.axis + 1 + side) % 3];
        float low = along[0];
        for (uint32_t vertex = 1; vertex < kQuadVertices; ++vertex) {
            low = std::min(low, along[vertex]);
        }
        // With a cell size of 2 and values 6, 8, 8, 6, the low end is 6, the cell is 3, and the
        // vertices get the bits 0, 1, 1, 0 for this side. The comparisons are exact, so a face
        // slightly off the grid is left alone.
        const float cell = low / cellSize;
        if (cell != std::floor(cell) || std::abs(cell) > static_cast<float>(INT16_MAX)) {
            return false;
        }
        corners.cell[side] = static_cast<int32_t>(cell);
        for (uint32_t vertex = 0; vertex < kQuadVertices; ++vertex) {
            const float value = along[vertex];
            if (value != low && value != low + cellSize) {
                return false;
            }
            corners.ofVertex[vertex] |= static_cast<uint8_t>((value == low ? 0 : 1) << side);
        }
    }
    uint8_t seen = 0;
    for (const uint8_t corner : corners.ofVertex) {
        seen |= static_cast<uint8_t>(1U << corner);
    }
    // All four corners must occur, which rules out faces where two vertices fall on the same
    // corner.
    return seen == 0xF;
}

/// Whether the two triangles share one diagonal of the face, so that together they cover it once.
bool SplitAlongDiagonal(const std::array<uint8_t, kQuadIndices>& pattern) {
    uint8_t first = 0;
    uint8_t second = 0;
    for (size_t i = 0; i < 3; ++i) {
        first |= static_cast<uint8_t>(1U << pattern[i]);
        second |= static_cast<uint8_t>(1U << pattern[i + 3]);
    }
    const uint8_t shared = first & second;
    // For the pattern 0, 1, 3, 0, 3, 2 the masks are 1011 and 1101, which share 1001, the diagonal
    // from corner 0 to corner 3. The other diagonal joins corners 1 and 2. Three bits in each mask
    // rule out a triangle that names a corner twice.
    return std::popcount(first) == 3 && std::popcount(second) == 3 && (shared == 0b1001 || shared == 0b0110);
}

// FNV-1a, but taking a whole word at each step instead of a byte; the product is meant to wrap.
// Different looks can share a hash, so the joins compare the looks as well.
template <typename Words>
uint64_t HashOf(const Words& words) {
    constexpr uint64_t kOffset = 14695981039346656037ULL;
    constexpr uint64_t kPrime = 1099511628211ULL;
    uint64_t hash = kOffset;
    for (const uint32_t word : words) {
        hash = (hash ^ word) * kPrime;
    }
    return hash;
}

} // namespace

void FaceMerger::Merge(MBO& buffer, float cellSize, Swaying swaying, std::vector<uint32_t>* replaced) {
    mFaces.clear();
    mKept.resize(buffer.indices.size());
    for (uint32_t material = 0; material < buffer.indices.size(); ++material) {
        const std::vector<uint32_t>& indices = buffer.indices[material];
        std::vector<uint32_t>& kept = mKept[material];
        kept.clear();
        size_t next = 0;
        while (next + 3 <= indices.size()) {
            // Two triangles in a row are tried as a face. On failure only the first is kept and
            // the second is tried again with its successor, so a lone triangle does not throw the
            // pairing off for the faces behind it.
            if (next + kQuadIndices <= indices.size() &&
                TakeFace(buffer, material, &indices[next], cellSize, swaying)) {
                next += kQuadIndices;
                continue;
            }
            kept.insert(kept.end(), indices.begin() + static_cast<ptrdiff_t>(next),
                        indices.begin() + static_cast<ptrdiff_t>(next + 3));
            next += 3;
        }
    }
    // Nothing moved, so each vertex stands for itself.
    if (mFaces.empty()) {
        if (replaced) {
            replaced->resize(buffer.vertices.size());
            std::iota(replaced->begin(), replaced->end(), 0);
        }
        return;
    }
    JoinIntoRectangles();
    Rebuild(buffer, cellSize, replaced);
}

bool FaceMerger::TakeFace(const MBO& buffer, uint32_t material, const uint32_t* indices, float cellSize,
                          Swaying swaying) {
    uint32_t first = indices[0];
    uint32_t last = indices[0];
    for (size_t i = 1; i < kQuadIndices; ++i) {
        first = std::min(first, indices[i]);
        last = std::max(last, indices[i]);
    }
    // The six indices must stay within four consecutive vertices, the lowest index being the first
    // of them. The light stream must match the vertices in length, since it is read by the same
    // index below.
    if (first + kQuadVertices > buffer.vertices.size() || buffer.uvs2.size() != buffer.vertices.size() ||
        last >= first + kQuadVertices) {
        return false;
    }
    // The look first, since most faces that cannot be joined have corners that differ in light.
    const Vector4& light = buffer.uvs2[first];
    const Vector3& normal = buffer.normals[first];
    const Vector4& firstUv = buffer.uvs[first];
    if (swaying == Swaying::Keep && firstUv.w != 0) {
        return false;
    }
    // A rectangle keeps only its outer corners, so any change of light, normal or tile within a
    // face would be smeared over the whole rectangle. Because all four must agree, testing the
    // sway of the first vertex above is enough.
    for (uint32_t vertex = first + 1; vertex < first + kQuadVertices; ++vertex) {
        if (buffer.uvs2[vertex] != light || buffer.normals[vertex] != normal || buffer.uvs[vertex].z != firstUv.z ||
            buffer.uvs[vertex].w != firstUv.w) {
            return false;
        }
    }
    Corners corners;
    if (!FindCorners(&buffer.vertices[first], cellSize, corners)) {
        return false;
    }
    std::array<uint8_t, kQuadIndices> pattern{};
    for (size_t i = 0; i < kQuadIndices; ++i) {
        pattern[i] = corners.ofVertex[indices[i] - first];
    }
    if (!SplitAlongDiagonal(pattern)) {
        return false;
    }

    std::array<uint32_t, kQuadVertices> atCorner{};
    for (uint32_t vertex = 0; vertex < kQuadVertices; ++vertex) {
        atCorner[corners.ofVertex[vertex]] = first + vertex;
    }
    // The tile coordinates must form a parallelogram, so that origin, step along s and step along
    // t describe them fully and Rebuild can extend them to any size.
    const Vector4& origin = buffer.uvs[atCorner[0]];
    const Vector4 perS = buffer.uvs[atCorner[1]] - origin;
    const Vector4 perT = buffer.uvs[atCorner[2]] - origin;
    if (buffer.uvs[atCorner[3]] != origin + perS + perT || !IsStep(perS.x) || !IsStep(perS.y) || !IsStep(perT.x) ||
        !IsStep(perT.y)) {
        return false;
    }

    // Two bits for each index keep the order of the corners, and with it the side that the face
    // shows and its diagonal. The pattern 0, 1, 3, 0, 3, 2 gives 4 + 48 + 768 + 2048 = 2868.
    uint32_t winding = 0;
    for (size_t i = 0; i < kQuadIndices; ++i) {
        winding |= static_cast<uint32_t>(pattern[i]) << (2 * i);
    }
    Rectangle face{.plane = corners.plane,
                   .s = corners.cell[0],
                   .t = corners.cell[1],
                   .width = 1,
                   .height = 1,
                   .firstVertex = first};
    face.look[kMaterial] = material;
    face.look[kAxis] = static_cast<uint32_t>(corners.axis);
    face.look[kWinding] = winding;
    for (int i = 0; i < 4; ++i) {
        // Tiles repeat, so a face's tile coordinates look the same shifted by whole tiles.
        face.look[kOrigin + i] = Bits(i < 2 ? origin[i] - std::floor(origin[i]) : origin[i]);
        face.look[kLight + i] = Bits(light[i]);
    }
    for (int i = 0; i < 2; ++i) {
        face.look[kStepS + i] = Bits(perS[i]);
        face.look[kStepT + i] = Bits(perT[i]);
    }
    for (int i = 0; i < 3; ++i) {
        face.look[kNormal + i] = Bits(normal[i]);
    }
    face.lookHash = HashOf(face.look);
    mFaces.push_back(face);
    return true;
}

/// First each row of neighbours along s becomes one rectangle, then equal rows on top of each other along t.
void FaceMerger::JoinIntoRectangles() {
    // Within one look and plane, sorting by t and then s puts neighbours next to each other, so
    // only the last rectangle has to be compared. Faces at s = 0, 1, 2 and 4 give one row of width
    // 3 and one of width 1. A second face on the same cell starts a rectangle of its own.
    SortKeys(mFaces, [](const Rectangle& face) { return std::array{face.t, face.s, 0}; });
    mRectangles.clear();
    mFaceVertex.resize(mFaces.size());
    mFaceRectangle.resize(mFaces.size());
    for (const SortKey& key : mKeys) {
        const Rectangle& face = mFaces[key.place];
        Rectangle* row = mRectangles.empty() ? nullptr : &mRectangles.back();
        if (row && row->lookHash == face.lookHash && row->plane == face.plane && row->t == face.t &&
            row->s + row->width == face.s && row->look == face.look) {
            ++row->width;
        } else {
            mRectangles.push_back(face);
        }
        // Stored by the face's place in `mFaces`, not in sorted order, because that list is about
        // to be reused for the result.
        mFaceVertex[key.place] = face.firstVertex;
        mFaceRectangle[key.place] = static_cast<uint32_t>(mRectangles.size() - 1);
    }

    // Rows with the same start and width now follow each other by t, so rows of width 3 at t = 0
    // and t = 1 become one rectangle of 3 by 2.
    SortKeys(mRectangles, [](const Rectangle& row) { return std::array{row.s, row.width, row.t}; });
    mFaces.clear();
    mRowRectangle.resize(mRectangles.size());
    for (const SortKey& key : mKeys) {
        const Rectangle& row = mRectangles[key.place];
        Rectangle* stack = mFaces.empty() ? nullptr : &mFaces.back();
        if (stack && stack->lookHash == row.lookHash && stack->plane == row.plane && stack->s == row.s &&
            stack->width == row.width && stack->t + stack->height == row.t && stack->look == row.look) {
            ++stack->height;
        } else {
            mFaces.push_back(row);
        }
        mRowRectangle[key.place] = static_cast<uint32_t>(mFaces.size() - 1);
    }
    // Chains the two steps, from face to row and from row to rectangle.
    for (uint32_t& rectangle : mFaceRectangle) {
        rectangle = mRowRectangle[rectangle];
    }
}

/// Sorts small keys rather than the rectangles themselves, which are large to move.
template <class Cells>
void FaceMerger::SortKeys(const std::vector<Rectangle>& rectangles, Cells cellsOf) {
    mKeys.clear();
    for (uint32_t place = 0; place < rectangles.size(); ++place) {
        const Rectangle& rectangle = rectangles[place];
        // `place` leads back to the rectangle, so the list must not be reordered while its keys
        // are in use.
        mKeys.push_back({rectangle.lookHash, rectangle.plane, cellsOf(rectangle), place});
    }
    std::ranges::sort(mKeys, {}, [](const SortKey& key) {
        return std::tie(key.lookHash, key.plane, key.cells[0], key.cells[1], key.cells[2]);
    });
}

void FaceMerger::Rebuild(MBO& buffer, float cellSize, std::vector<uint32_t>* replaced) {
    mVertices.clear();
    mNormals.clear();
    mUvs.clear();
    mLight.clear();
    mNewIndex.assign(buffer.vertices.size(), kNone);
    // Copies a vertex on its first use and returns the same new index afterwards, so triangles
    // that shared a vertex still do. The indices 10, 11, 12, 12, 11, 13 become 0, 1, 2, 2, 1, 3 if
    // these are the first ones kept.
    const auto keep = [&](uint32_t vertex) {
        if (mNewIndex[vertex] == kNone) {
            mNewIndex[vertex] = static_cast<uint32_t>(mVertices.size());
            mVertices.push_back(buffer.vertices[vertex]);
            mNormals.push_back(buffer.normals[vertex]);
            mUvs.push_back(buffer.uvs[vertex]);
            mLight.push_back(buffer.uvs2[vertex]);
        }
        return mNewIndex[vertex];
    };
    for (size_t material = 0; material < mKept.size(); ++material) {
        std::vector<uint32_t>& indices = buffer.indices[material];
        indices.clear();
        for (const uint32_t vertex : mKept[material]) {
            indices.push_back(keep(vertex));
        }
    }

    for (const Rectangle& rectangle : mFaces) {
        const auto axis = static_cast<int>(rectangle.look[kAxis]);
        const uint32_t winding = rectangle.look[kWinding];
        const auto word = [&](int index) { return std::bit_cast<float>(rectangle.look[index]); };
        const Vector4 origin(word(kOrigin), word(kOrigin + 1), word(kOrigin + 2), word(kOrigin + 3));
        // The third and fourth parts are zero because TakeFace accepts only faces on which they
        // are constant.
        const Vector4 perS(word(kStepS), word(kStepS + 1), 0, 0);
        const Vector4 perT(word(kStepT), word(kStepT + 1), 0, 0);
        const auto first = static_cast<uint32_t>(mVertices.size());
        for (uint32_t corner = 0; corner < kQuadVertices; ++corner) {
            // Bit 0 of the corner selects the far end along s and bit 1 the far end along t. In a
            // rectangle of 3 by 2, corner 3 lies at s = 3, t = 2, and its tile coordinates are the
            // origin plus three steps along s and two along t.
            const float s = static_cast<float>(corner & 1U) * static_cast<float>(rectangle.width);
            const float t = static_cast<float>(corner >> 1U) * static_cast<float>(rectangle.height);
            Vector3 position;
            position[axis] = rectangle.plane;
            position[(axis + 1) % 3] = (static_cast<float>(rectangle.s) + s) * cellSize;
            position[(axis + 2) % 3] = (static_cast<float>(rectangle.t) + t) * cellSize;
            // Any vertex of the origin face carries the normal and the light of them all.
            mVertices.push_back(position);
            // These reads need the old arrays, which is why the buffer's streams are swapped only
            // at the very end.
            mNormals.push_back(buffer.normals[rectangle.firstVertex]);
            mUvs.push_back(origin + perS * s + perT * t);
            mLight.push_back(buffer.uvs2[rectangle.firstVertex]);
        }
        std::vector<uint32_t>& indices = buffer.indices[rectangle.look[kMaterial]];
        for (size_t i = 0; i < kQuadIndices; ++i) {
            indices.push_back(first + (winding >> (2 * i) & 3U));
        }
    }
    if (replaced) {
        // The rectangles' vertices follow the kept ones, four each, in order. The face at a rectangle's origin stands
        // for its four corners, and every other face that it took for its first.
        const auto firstOf = [&](uint32_t rectangle) {
            // With 20 vertices and 3 rectangles, rectangle 1 starts at 20 - 4 * 2 = 12.
            return static_cast<uint32_t>(mVertices.size() - kQuadVertices * (mFaces.size() - rectangle));
        };
        for (size_t face = 0; face < mFaceVertex.size(); ++face) {
            const uint32_t rectangle = mFaceRectangle[face];
            const bool isOrigin = mFaces[rectangle].firstVertex == mFaceVertex[face];
            for (uint32_t corner = 0; corner < kQuadVertices; ++corner) {
                // The vertices of the origin face are matched in their own order, which need not
                // be that of the corners. This is enough for values such as light that are the
                // same on the whole face, and it gives each corner of the rectangle an old vertex.
                mNewIndex[mFaceVertex[face] + corner] = firstOf(rectangle) + (isOrigin ? corner : 0);
            }
        }
        replaced->swap(mNewIndex);
    }
    // The old arrays become the working memory of the next merge.
    std::swap(buffer.vertices, mVertices);
    std::swap(buffer.normals, mNormals);
    std::swap(buffer.uvs, mUvs);
    std::swap(buffer.uvs2, mLight);
}

} // namespace Brickvale
