/*
 * Turns simple shapes into four parallel vertex arrays and one index list, which Build hands to a
 * new mesh. Most shapes add their vertices row by row from the bottom left and let AddGrid join
 * them; a cylinder's ends are fans round a hub. Colour and transform are applied as each vertex is
 * added, so changing them later leaves earlier shapes as they were.
 */
#include "engine/render/MeshBuilder.h"

#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

struct BoxFace {
    Vector3 right;
    Vector3 up;

    // The order matters: swapping `right` and `up` would turn the face inwards.
    Vector3 Normal() const { return Cross(up, right); }
};

constexpr BoxFace kBoxFaces[] = {{Vector3::Back(), Vector3::Up()},    {Vector3::Forward(), Vector3::Up()},
                                 {Vector3::Right(), Vector3::Up()},   {Vector3::Left(), Vector3::Up()},
                                 {Vector3::Right(), Vector3::Back()}, {Vector3::Right(), Vector3::Forward()}};

float Share(int step, int steps) {
    return static_cast<float>(step) / static_cast<float>(steps);
}

/// The point of the unit circle in the xz plane after that share of a turn.
Vector3 Around(float turn) {
    return {std::cos(2 * kPi * turn), 0, std::sin(2 * kPi * turn)};
}

/// Where the grid lines of a rounded box's face lie along an axis, before they are bent round the edges.
std::vector<float> GridLines(float halfSize, float radius, int steps) {
    // The tangent spaces the lines so that they lie at equal angles once bent, up to 45 degrees,
    // where the next face takes over. A half size of 1, a radius of 0.25 and 3 steps give 0.75,
    // 0.817, 0.894 and 1, and the same negated in front, so the list ascends. `steps` must be at
    // least 1.
    std::vector<float> lines;
    for (int step = 0; step <= steps; ++step) {
        const float line = halfSize - radius + radius * std::tan(Share(step, steps) * kPi / 4);
        lines.push_back(line);
        lines.insert(lines.begin(), -line);
    }
    return lines;
}

} // namespace

MeshBuilder& MeshBuilder::SetColor(Color color) {
    mColor = ToColor32(color);
    return *this;
}

MeshBuilder& MeshBuilder::SetTransform(const Matrix4& transform) {
    mTransform = transform;
    // The inverse transpose keeps normals at right angles to their surface when the scale differs
    // by axis. It changes their length, hence the normalizing in AddVertex. The transform must be
    // invertible.
    mNormalTransform = Transposed(Inverse(transform));
    return *this;
}

// Appends to all four arrays, keeping them equally long; Build depends on that, because the mesh
// rejects streams of another length.
uint32_t MeshBuilder::AddVertex(Vector3 position, Vector3 normal, Vector2 uv) {
    mPositions.push_back(mTransform.TransformPoint(position));
    mNormals.push_back(Normalized(mNormalTransform.TransformVector(normal)));
    mUVs.push_back(uv);
    mColors.push_back(mColor);
    return NextVertex() - 1;
}

MeshBuilder& MeshBuilder::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    mIndices.insert(mIndices.end(), {a, b, c});
    return *this;
}

// `columns` and `rows` count vertices, not cells, so fewer than two of either adds nothing. A 2 by
// 2 grid from vertex 0 gives the triangles 0, 2, 1 and 2, 3, 1.
void MeshBuilder::AddGrid(uint32_t first, int columns, int rows) {
    const auto width = static_cast<uint32_t>(columns);
    for (int row = 0; row + 1 < rows; ++row) {
        for (int column = 0; column + 1 < columns; ++column) {
            const uint32_t corner = first + static_cast<uint32_t>(row * columns + column);
            AddTriangle(corner, corner + width, corner + 1);
            AddTriangle(corner + width, corner + width + 1, corner + 1);
        }
    }
}

MeshBuilder& MeshBuilder::AddQuad(Vector3 centre, Vector3 right, Vector3 up, const Rect& uv) {
    const Vector3 normal = Cross(Normalized(up), Normalized(right));
    const uint32_t first = AddVertex(centre - right - up, normal, uv.Min());
    AddVertex(centre + right - up, normal, {uv.Max().x, uv.y});
    AddVertex(centre - right + up, normal, {uv.x, uv.Max().y});
    AddVertex(centre + right + up, normal, uv.Max());
    AddGrid(first, 2, 2);
    return *this;
}

MeshBuilder& MeshBuilder::AddBox(Vector3 centre, Vector3 size) {
    const Vector3 half = size / 2;
    for (const BoxFace& face : kBoxFaces) {
        // AddQuad reaches out to both sides of its centre, so it takes half extents.
        AddQuad(centre + Scale(face.Normal(), half), Scale(face.right, half), Scale(face.up, half));
    }
    return *this;
}

MeshBuilder& MeshBuilder::AddRoundedBox(Vector3 centre, Vector3 size, float radius, int cornerSteps) {
    const Vector3 half = size / 2;
    // A radius above the smallest half extent would turn the core inside out. One near zero leaves
    // no distance between surface and core to take a normal from, so it becomes a plain box.
    radius = std::min({radius, half.x, half.y, half.z});
    if (radius <= kMinDirectionLength) {
        return AddBox(centre, size);
    }

    const Bounds core = Bounds{-half, half}.Grown(-radius);
    for (const BoxFace& face : kBoxFaces) {
        const Vector2 reach(Dot(Abs(face.right), half), Dot(Abs(face.up), half));
        const std::vector<float> columns = GridLines(reach.x, radius, cornerSteps);
        const std::vector<float> rows = GridLines(reach.y, radius, cornerSteps);
        const uint32_t first = NextVertex();
        for (const float y : rows) {
            for (const float x : columns) {
                const Vector3 flat = Scale(face.Normal(), half) + face.right * x + face.up * y;
                // The core is the box shrunk by the radius. Over a face's flat middle the nearest
                // core point lies straight below, so the vertex stays put; near edges and corners
                // it is pulled onto a cylinder or sphere round the core.
                const Vector3 pivot = core.ClosestPoint(flat);
                const Vector3 normal = Normalized(flat - pivot);
                AddVertex(centre + pivot + normal * radius, normal, Vector2(x / reach.x + 1, y / reach.y + 1) / 2);
            }
        }
        AddGrid(first, static_cast<int>(columns.size()), static_cast<int>(rows.size()));
    }
    return *this;
}

MeshBuilder& MeshBuilder::AddSphere(Vector3 centre, float radius, int rings) {
    const int sides = 2 * rings;
    const uint32_t first = NextVertex();
    for (int ring = 0; ring <= rings; ++ring) {
        const float angle = kPi * Share(ring, rings);
        // One column more than there are sides: the last repeats the first one's place with u = 1
        // instead of 0, so the texture does not run backwards across the seam. The default 12
        // rings give 25 columns and 13 rows.
        for (int side = 0; side <= sides; ++side) {
            const Vector3 normal =
                Around(Share(side % sides, sides)) * std::sin(angle) + Vector3::Down() * std::cos(angle);
            AddVertex(centre + normal * radius, normal, {Share(side, sides), Share(ring, rings)});
        }
    }
    AddGrid(first, sides + 1, rings + 1);
    return *this;
}

MeshBuilder& MeshBuilder::AddCylinder(Vector3 centre, float radius, float height, int sides) {
    const uint32_t first = NextVertex();
    for (const float v : {0.0f, 1.0f}) {
        for (int side = 0; side <= sides; ++side) {
            const Vector3 normal = Around(Share(side % sides, sides));
            AddVertex(centre + normal * radius + Vector3::Up() * ((v - 0.5f) * height), normal,
                      {Share(side, sides), v});
        }
    }
    AddGrid(first, sides + 1, 2);

    // The ends have vertices of their own, since their normals differ from the wall's.
    for (const float way : {-1.0f, 1.0f}) {
        const Vector3 normal = Vector3::Up() * way;
        const Vector3 middle = centre + normal * (height / 2);
        const uint32_t hub = AddVertex(middle, normal, {0.5f, 0.5f});
        for (int side = 0; side <= sides; ++side) {
            // The top runs round the other way from the bottom, so that both fans are clockwise
            // seen from outside.
            const Vector3 outwards = Around(-way * Share(side % sides, sides));
            const uint32_t vertex = AddVertex(middle + outwards * radius, normal, (outwards.XZ() + Vector2::One()) / 2);
            if (side > 0) {
                AddTriangle(hub, vertex - 1, vertex);
            }
        }
    }
    return *this;
}

std::shared_ptr<Mesh> MeshBuilder::Build() const {
    auto mesh = std::make_shared<Mesh>();
    // Positions go first: they set the vertex count that the other streams and the indices are
    // checked against.
    mesh->SetPositions(mPositions);
    mesh->SetNormals(mNormals);
    mesh->SetColors(mColors);
    mesh->SetUVs(0, mUVs);
    mesh->SetIndices(mIndices);
    return mesh;
}

const std::shared_ptr<Mesh>& UnitMeshes::Quad() {
    // Built on the first call and shared by all callers afterwards.
    static const auto mesh = MeshBuilder().AddQuad({}, Vector3::Right() / 2, Vector3::Up() / 2).Build();
    return mesh;
}

const std::shared_ptr<Mesh>& UnitMeshes::Cube() {
    static const auto mesh = MeshBuilder().AddBox({}, Vector3::One()).Build();
    return mesh;
}

const std::shared_ptr<Mesh>& UnitMeshes::Sphere() {
    static const auto mesh = MeshBuilder().AddSphere({}, 0.5f).Build();
    return mesh;
}

} // namespace Engine
