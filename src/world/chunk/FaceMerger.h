#pragma once

#include "engine/math/Vector.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Brickvale {

class MBO;

/// Joins the square faces of a mesh that lie side by side in one plane and look the same into larger rectangles, so
/// that land costs fewer vertices and triangles. Two faces look the same when they have the same material, tile,
/// normal, sway and light, on all their corners alike; their tile then repeats across the rectangle as it did across
/// the faces, which needs a repeating tile texture. All other geometry stays as it is. It keeps its memory from one
/// mesh to the next. One thread at a time.
class FaceMerger {
public:
    /// Whether faces that sway join too: a rectangle sways only at its corners, which near the eye shows.
    enum class Swaying { Join, Keep };

    /// For each vertex as it was, one that stands for it in the merged buffer and had the same light; or `kNone` for a
    /// vertex that no triangle used. Each corner of a rectangle stands for one vertex of the face at its origin at
    /// least.
    static constexpr uint32_t kNone = UINT32_MAX;

    /// `cellSize` is the side of one face, in blocks. Collision geometry is left alone. `replaced`, if given, receives
    /// for each vertex as it was the one that stands for it now.
    void Merge(MBO& buffer, float cellSize, Swaying swaying = Swaying::Join, std::vector<uint32_t>* replaced = nullptr);

private:
    /// Two faces may be joined when these words are equal. They hold the material, the axis of the normal, the winding,
    /// the tile coordinates at the face's origin and their steps along s and t, the normal and the light.
    enum LookWord : uint8_t {
        kMaterial,
        kAxis,
        kWinding,
        kOrigin,
        kStepS = kOrigin + 4,
        kStepT = kStepS + 2,
        kNormal = kStepT + 2,
        kLight = kNormal + 3,
        kLookWords = kLight + 4
    };
    using Look = std::array<uint32_t, kLookWords>;

    /// A face, a row of faces or a stack of equal rows, `width` cells along s and `height` along t.
    struct Rectangle {
        Look look;
        /// Of `look`, so that sorting compares one word.
        uint64_t lookHash;
        float plane;
        int32_t s;
        int32_t t;
        int32_t width;
        int32_t height;
        /// The face at the origin, whose vertices stand for the whole rectangle.
        uint32_t firstVertex;
    };

    /// The order of a list of rectangles: by look, then by plane, then by three of their cell numbers.
    struct SortKey {
        uint64_t lookHash;
        float plane;
        std::array<int32_t, 3> cells;
        uint32_t place;
    };

    bool TakeFace(const MBO& buffer, uint32_t material, const uint32_t* indices, float cellSize, Swaying swaying);
    void JoinIntoRectangles();
    /// Fills `mKeys` in the order of the rectangles.
    template <class Cells>
    void SortKeys(const std::vector<Rectangle>& rectangles, Cells cellsOf);
    void Rebuild(MBO& buffer, float cellSize, std::vector<uint32_t>* replaced);

    std::vector<Rectangle> mFaces;
    /// Of each face as it was taken: its first vertex, and the rectangle that it went into.
    std::vector<uint32_t> mFaceVertex;
    std::vector<uint32_t> mFaceRectangle;
    /// Of each row of faces: the rectangle that it went into.
    std::vector<uint32_t> mRowRectangle;
    std::vector<Rectangle> mRectangles;
    std::vector<SortKey> mKeys;
    /// Per material, the triangles that stay as they are.
    std::vector<std::vector<uint32_t>> mKept;
    std::vector<uint32_t> mNewIndex;
    std::vector<Engine::Vector3> mVertices;
    std::vector<Engine::Vector3> mNormals;
    std::vector<Engine::Vector4> mUvs;
    std::vector<Engine::Vector4> mLight;
};

} // namespace Brickvale
