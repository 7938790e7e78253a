#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Shapes.h"
#include "foundation/geometry/Intersection.h"

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Engine {
class MeshRenderer;
class Texture;
} // namespace Engine

namespace KVCommon {

/// A copy of a texture's pixels, row by row from the bottom.
struct MatSimple {
    int width = 0;
    int height = 0;
    std::vector<Engine::Color> data;

    /// The nearest texel; both coordinates are clamped to the picture.
    Engine::Color GetPixel(float u, float v) const;
};

/// Casts rays at the triangles of a set of meshes, as these stood at the last `Build`. The triangles are sorted into a
/// grid of cubes, so that a ray tests only those along its way.
class RayGrid3D {
public:
    using Hit = Geometry::RayTriangleIntersection::Hit;

    std::vector<Engine::Ref<Engine::MeshRenderer>> meshes;

    /// The grid gets about 2^`splitDepth` cells along its longest side. A depth outside 1 to 8 is logged and clamped.
    explicit RayGrid3D(int splitDepth);

    void Build();

    /// The first triangle hit in the first cell that has a hit: a near one, but not always the nearest.
    /// With `useTextureAlpha`, the ray passes through texels that are more than half transparent.
    std::optional<Hit> Raycast(const Engine::Ray& ray, bool useTextureAlpha);
    /// The first triangle hit, of all in their order.
    std::optional<Hit> RaycastBrute(const Engine::Ray& ray, bool useTextureAlpha);

    int SplitDepth() const { return mSplitDepth; }
    /// In world units; -1 before the first `Build`.
    int CellSize() const { return mCellSize; }
    /// In cells.
    Engine::Bounds Bounds() const { return {ToFloat(mMinCell), ToFloat(mMaxCell) + Engine::Vector3::One()}; }
    /// How many triangles the casts so far have tested in vain.
    int64_t Tests() const { return mTests; }

    /// Names the cell that holds a position inside the grid.
    int HashPos(Engine::Vector3 position) const;
    /// The lowest corner of a cell.
    Engine::Vector3 GetPos(int hash) const;

    /// Whether the triangle's plane passes the box by without touching it.
    static bool AllBoxPointsOnOneSide(const Geometry::Triangle& triangle, const Geometry::AABB& box);
    /// The cells from `minCell` to `maxCell` that the triangle really overlaps.
    static std::vector<Engine::Vector3Int> GetTriangleCells(const Geometry::Triangle& triangle,
                                                            Engine::Vector3Int minCell, Engine::Vector3Int maxCell,
                                                            float cellSize);

    /// Outlines the cell that holds a position, the cells along a line, and every cell that holds a triangle.
    void DrawGrid(Gizmos& gizmos, Engine::Vector3 position, Engine::Color color = Engine::Color::White()) const;
    void DrawLine(Gizmos& gizmos, Engine::Vector3 from, Engine::Vector3 to) const;
    void ShowGrid(Gizmos& gizmos, bool showTriangles) const;

private:
    struct Face {
        Geometry::Triangle triangle;
        std::array<Engine::Vector2, 3> uvs;
        /// Null where there is no texture to read.
        std::shared_ptr<const MatSimple> texture;
    };

    using TextureCopies = std::map<const Engine::Texture*, std::shared_ptr<const MatSimple>>;

    void AddFaces(const Engine::MeshRenderer& renderer, TextureCopies& copies);
    void FitGrid();
    /// Returns the number of cells that it went into.
    int InsertFace(size_t index);
    std::optional<Hit> Test(const Face& face, const Engine::Ray& ray, bool useTextureAlpha);
    Engine::Vector3Int CellOf(Engine::Vector3 position) const;
    int HashOf(Engine::Vector3Int cell) const;

    int mSplitDepth;
    int mCellSize = -1;
    Engine::Vector3Int mMinCell;
    Engine::Vector3Int mMaxCell;
    std::vector<Face> mFaces;
    std::unordered_map<int, std::vector<size_t>> mGrid;
    int64_t mTests = 0;
};

} // namespace KVCommon
