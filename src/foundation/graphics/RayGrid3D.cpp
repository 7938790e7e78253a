/*
 * Gathers world-space triangles from meshes, files their indices under hashed grid cells, and
 * casts rays by walking from cell to cell. Building runs in a fixed order: collect the faces, fit
 * the cell size and range to them, then insert each face, because every hash depends on the fitted
 * range. A cast walks in units of cells but tests the faces with the original ray, so hits are in
 * world terms. Hashes and cell positions taken before a rebuild may not fit the new grid.
 */
#include "foundation/graphics/RayGrid3D.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "foundation/Gizmos.h"
#include "foundation/geometry/GridWalks.h"

#include <algorithm>
#include <bit>
#include <chrono>

namespace KVCommon {

using namespace Engine;

namespace {

// Tied to kHashBits: at a depth of 10 a grid could exceed 1024 cells along an axis, and different
// cells would then share a hash.
constexpr int kMaxSplitDepth = 8;

/// Bits of a hash for each axis: the deepest grid can be a little over 256 cells long.
constexpr int kHashBits = 10;

std::shared_ptr<const MatSimple> CopyPixels(const Texture* texture) {
    // A null copy makes the faces that use it count as opaque.
    if (!texture || !texture->IsReadable()) {
        return nullptr;
    }
    MatSimple copy{texture->Width(), texture->Height()};
    for (int y = 0; y < copy.height; ++y) {
        for (int x = 0; x < copy.width; ++x) {
            copy.data.push_back(texture->GetPixel(x, y));
        }
    }
    return std::make_shared<const MatSimple>(std::move(copy));
}

const Texture* MainTextureOf(const MeshRenderer& renderer, size_t subMesh) {
    const auto& materials = renderer.materials;
    // Submeshes beyond the last material share that last one.
    const Material* material = materials.empty() ? nullptr : materials[std::min(subMesh, materials.size() - 1)].get();
    return material ? material->MainTexture().get() : nullptr;
}

Engine::Bounds BoundsOf(const ::Geometry::Triangle& triangle) {
    return {Min(Min(triangle.A(), triangle.B()), triangle.C()), Max(Max(triangle.A(), triangle.B()), triangle.C())};
}

/// The cells of a range whose boxes `accept` likes.
template <typename Predicate>
std::vector<Vector3Int> SelectCells(Vector3Int min, Vector3Int max, float cellSize, Predicate accept) {
    std::vector<Vector3Int> cells;
    // Both ends of the range are included, so equal corners still give one cell.
    for (int z = min.z; z <= max.z; ++z) {
        for (int y = min.y; y <= max.y; ++y) {
            for (int x = min.x; x <= max.x; ++x) {
                const Vector3 corner = ToFloat(Vector3Int(x, y, z));
                // Cell 2 of size 4 spans 8 to 12 on its axis.
                if (accept(::Geometry::AABB(corner * cellSize, (corner + Vector3::One()) * cellSize))) {
                    cells.emplace_back(x, y, z);
                }
            }
        }
    }
    return cells;
}

/// Milliseconds since `start`, which moves on to now.
int64_t TakeLap(std::chrono::steady_clock::time_point& start) {
    const auto now = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now - std::exchange(start, now)).count();
}

} // namespace

Color MatSimple::GetPixel(float u, float v) const {
    const auto texel = [](float coordinate, int count) {
        // A coordinate of 1 lands one past the end and is pulled back: with 4 texels, 0.5 gives 2,
        // and 1 gives 4, then 3.
        return Clamp(TruncateToInt(Clamp01(coordinate) * static_cast<float>(count)), 0, count - 1);
    };
    return data.at(texel(u, width) + static_cast<size_t>(width) * texel(v, height));
}

RayGrid3D::RayGrid3D(int splitDepth) : mSplitDepth(Clamp(splitDepth, 1, kMaxSplitDepth)) {
    if (mSplitDepth != splitDepth) {
        Log::Error("ERROR : Split Depth : {} needs to be within 1 and 8", splitDepth);
    }
}

void RayGrid3D::Build() {
    auto stopwatch = std::chrono::steady_clock::now();
    mFaces.clear();
    mGrid.clear();
    // Lives for this build alone; afterwards the faces keep the copies alive through their shared
    // pointers.
    TextureCopies copies;
    size_t vertexCount = 0;
    for (const MeshRenderer* renderer : meshes) {
        if (renderer && renderer->mesh) {
            AddFaces(*renderer, copies);
            vertexCount += renderer->mesh->VertexCount();
        }
    }
    // Needs all the faces, and must come before any insertion, which uses the cell size and lowest
    // cell set here.
    FitGrid();
    Log::Info("Indices : {} - Vertices : {}   - Data Setup Time : {}", 3 * mFaces.size(), vertexCount,
              TakeLap(stopwatch));

    int mostCells = 0;
    for (size_t index = 0; index < mFaces.size(); ++index) {
        mostCells = std::max(mostCells, InsertFace(index));
    }
    Log::Info("Triangle Insertion Into 3D Grid Time : {}   -  MaxTriHashCell : {}", TakeLap(stopwatch), mostCells);
}

std::optional<RayGrid3D::Hit> RayGrid3D::Raycast(const Ray& ray, bool useTextureAlpha) {
    // Written as a negation so that a direction with NaN is rejected along with a zero one.
    if (mGrid.empty() || !(LengthSquared(ray.direction) > 0)) {
        return std::nullopt;
    }
    // The walk starts just outside, since rounding could put a point on the very edge into the wrong cell.
    constexpr float kMargin = 0.5f;
    const auto cellSize = static_cast<float>(mCellSize);
    const Engine::Bounds reach = Bounds().Grown(kMargin);
    // The origin is scaled to cells; the direction can stay, since scaling all axes alike does not
    // turn it.
    const Ray inCells(ray.origin / cellSize, ray.direction);
    const std::optional<float> entry = reach.Raycast(inCells);
    if (!entry) {
        return std::nullopt;
    }

    const Engine::Bounds cells{ToFloat(mMinCell), ToFloat(mMaxCell)};
    // An origin inside the grid starts the walk where it is, not at an entry point behind it.
    RayVoxelDDA walk(inCells.PointAt(std::max(*entry, 0.0f)), ray.direction, 1);
    // The range is grown by one cell because the walk can begin just outside the grid; without
    // that it would end before entering.
    for (Vector3 cell = walk.Current(); cells.Grown(1).Contains(cell); cell = walk.GetNext()) {
        // Cells outside the range must not be hashed, as they can collide with real ones: an
        // offset of (-1, 1, 0) gives 1023, the same as (1023, 0, 0).
        const auto faces = cells.Contains(cell) ? mGrid.find(HashOf(FloorToInt(cell))) : mGrid.end();
        if (faces == mGrid.end()) {
            continue;
        }
        // A face that spans several cells can be tested again in each of them, and each miss
        // counts in mTests.
        for (const size_t index : faces->second) {
            if (const std::optional<Hit> hit = Test(mFaces[index], ray, useTextureAlpha)) {
                return hit;
            }
        }
    }
    return std::nullopt;
}

// Uses the same test as Raycast but no grid. Where a ray meets several triangles, the two may
// return different ones.
std::optional<RayGrid3D::Hit> RayGrid3D::RaycastBrute(const Ray& ray, bool useTextureAlpha) {
    for (const Face& face : mFaces) {
        if (const std::optional<Hit> hit = Test(face, ray, useTextureAlpha)) {
            return hit;
        }
    }
    return std::nullopt;
}

int RayGrid3D::HashPos(Vector3 position) const {
    return HashOf(CellOf(position));
}

Vector3 RayGrid3D::GetPos(int hash) const {
    constexpr int kMask = (1 << kHashBits) - 1;
    // Undoes HashOf. The shift binds tighter than the mask, so 2051 = 2 * 1024 + 3 gives the
    // offset (3, 2, 0). The result holds only for a hash from the current build.
    const Vector3Int offset(hash & kMask, hash >> kHashBits & kMask, hash >> 2 * kHashBits);
    return ToFloat(mMinCell + offset) * static_cast<float>(mCellSize);
}

bool RayGrid3D::AllBoxPointsOnOneSide(const ::Geometry::Triangle& triangle, const ::Geometry::AABB& box) {
    const auto [lowest, highest] = ::Geometry::TriangleIntersection::Project(triangle.Normal(), box.Corners());
    const float plane = Dot(triangle.Normal(), triangle.A());
    // Strict comparisons let a box that just touches the plane count as crossed. A triangle
    // without an area has a zero normal, so all the values are 0 and the answer is false.
    return lowest > plane || highest < plane;
}

std::vector<Vector3Int> RayGrid3D::GetTriangleCells(const ::Geometry::Triangle& triangle, Vector3Int minCell,
                                                    Vector3Int maxCell, float cellSize) {
    // Tests the triangle itself against each box, which is stricter than the plane test that
    // InsertFace uses.
    return SelectCells(minCell, maxCell, cellSize,
                       [&](const ::Geometry::AABB& box) { return box.Intersects(triangle); });
}

void RayGrid3D::DrawGrid(Gizmos& gizmos, Vector3 position, Color color) const {
    const Vector3 cell = ToFloat(CellOf(position));
    const auto cellSize = static_cast<float>(mCellSize);
    gizmos.WireCube(cell * cellSize, (cell + Vector3::One()) * cellSize, color);
}

void RayGrid3D::DrawLine(Gizmos& gizmos, Vector3 from, Vector3 to) const {
    for (const Vector3 cell : Bresenham3D(ToFloat(CellOf(from)), ToFloat(CellOf(to)))) {
        // DrawGrid expects a position, so the cell is scaled up and then floored back. After a
        // build the size is a power of two, and the division returns the same cell.
        DrawGrid(gizmos, cell * static_cast<float>(mCellSize));
    }
}

void RayGrid3D::ShowGrid(Gizmos& gizmos, bool showTriangles) const {
    for (const auto& [hash, faces] : mGrid) {
        DrawGrid(gizmos, GetPos(hash), Color::Yellow());
    }
    if (showTriangles) {
        for (const Face& face : mFaces) {
            gizmos.WireTriangle(face.triangle.A(), face.triangle.B(), face.triangle.C(), Color::Red());
        }
    }
}

void RayGrid3D::AddFaces(const MeshRenderer& renderer, TextureCopies& copies) {
    const Mesh& mesh = *renderer.mesh;
    const auto positionOf = [&](uint32_t vertex) {
        // Stored in world space, so a node that moves later has no effect until the next build.
        return renderer.GetNode().TransformPoint(mesh.Positions()[vertex]);
    };
    const auto uvOf = [&](uint32_t vertex) { return mesh.UVs(0).empty() ? Vector2() : mesh.UVs(0)[vertex]; };

    for (size_t subMesh = 0; subMesh < mesh.SubMeshCount(); ++subMesh) {
        const Texture* texture = MainTextureOf(renderer, subMesh);
        // Null and unreadable textures get an entry too, so each texture is looked at once per
        // build.
        if (!copies.contains(texture)) {
            copies[texture] = CopyPixels(texture);
        }
        // One or two indices left at the end are ignored: 7 indices make 2 triangles.
        for (auto corners = mesh.Indices(subMesh); corners.size() >= 3; corners = corners.subspan(3)) {
            mFaces.push_back({{positionOf(corners[0]), positionOf(corners[1]), positionOf(corners[2])},
                              {uvOf(corners[0]), uvOf(corners[1]), uvOf(corners[2])},
                              copies[texture]});
        }
    }
}

void RayGrid3D::FitGrid() {
    // Starts from a real triangle, so that the default bounds do not stretch the grid.
    Engine::Bounds extent = mFaces.empty() ? Engine::Bounds() : BoundsOf(mFaces.front().triangle);
    for (const Face& face : mFaces) {
        extent.Include(BoundsOf(face.triangle));
    }
    const float longestSide = std::max({extent.Size().x, extent.Size().y, extent.Size().z});
    const uint32_t powerOfTwo = std::bit_ceil(static_cast<uint32_t>(TruncateToInt(longestSide)));
    // A longest side of 100.5 is cut to 100 and rounded up to 128; a depth of 4 then gives cells
    // of 8. At a depth of 8 the shift gives 0, and the minimum of 1 keeps CellOf from dividing by
    // zero.
    mCellSize = std::max(static_cast<int>(powerOfTwo >> mSplitDepth), 1);
    Log::Info("MaxAxis : {}  - MaxAxisPO2 : {}  - CellSize : {}", longestSide, powerOfTwo, mCellSize);
    // CellOf divides by mCellSize, so the range can be set only after it.
    mMinCell = CellOf(extent.min);
    mMaxCell = CellOf(extent.max);
}

int RayGrid3D::InsertFace(size_t index) {
    const ::Geometry::Triangle& triangle = mFaces[index].triangle;
    const Engine::Bounds extent = BoundsOf(triangle);
    const std::vector<Vector3Int> cells =
        SelectCells(CellOf(extent.min), CellOf(extent.max), static_cast<float>(mCellSize),
                    [&](const ::Geometry::AABB& box) { return !AllBoxPointsOnOneSide(triangle, box); });
    for (const Vector3Int cell : cells) {
        mGrid[HashOf(cell)].push_back(index);
    }
    return static_cast<int>(cells.size());
}

std::optional<RayGrid3D::Hit> RayGrid3D::Test(const Face& face, const Ray& ray, bool useTextureAlpha) {
    constexpr float kOpaqueAlpha = 0.5f;
    std::optional<Hit> hit =
        ::Geometry::RayTriangleIntersection::Intersect(ray, face.triangle.A(), face.triangle.B(), face.triangle.C());
    if (hit && useTextureAlpha && face.texture) {
        // The hit's u and v weigh the second and third corners, and the first gets the rest: u = v
        // = 0.25 gives weights of 0.5, 0.25 and 0.25.
        const Vector2 uv = face.uvs[0] * (1 - hit->u - hit->v) + face.uvs[1] * hit->u + face.uvs[2] * hit->v;
        // An alpha of exactly 0.5 still stops the ray.
        if (face.texture->GetPixel(uv.x, uv.y).a < kOpaqueAlpha) {
            hit.reset();
        }
    }
    // A hit dropped for its transparency counts as a miss too.
    mTests += hit ? 0 : 1;
    return hit;
}

Vector3Int RayGrid3D::CellOf(Vector3 position) const {
    // Floors instead of truncating, so cells stay equally wide across zero: with a size of 4, -2
    // belongs to cell -1, not to cell 0.
    return FloorToInt(position / static_cast<float>(mCellSize));
}

int RayGrid3D::HashOf(Vector3Int cell) const {
    // Relative to the lowest cell, so offsets inside the grid are never negative and fit their
    // bits: (3, 2, 1) gives 3 + 2048 + 1048576 = 1050627.
    const Vector3Int offset = cell - mMinCell;
    return offset.x + (offset.y << kHashBits) + (offset.z << 2 * kHashBits);
}

} // namespace KVCommon
