#pragma once

#include "engine/math/Color.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Shapes.h"
#include "engine/math/Vector.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

class Mesh;

/// Gathers simple shapes into one mesh with normals, vertex colours and texture coordinates.
class MeshBuilder {
public:
    /// Both apply to the shapes added from now on.
    MeshBuilder& SetColor(Color color);
    MeshBuilder& SetTransform(const Matrix4& transform);

    uint32_t AddVertex(Vector3 position, Vector3 normal, Vector2 uv = {});

    /// The corners run clockwise as seen from the front.
    MeshBuilder& AddTriangle(uint32_t a, uint32_t b, uint32_t c);

    /// Spans `centre` ± `right` ± `up`, and faces whoever sees `right` pointing right and `up` pointing up.
    MeshBuilder& AddQuad(Vector3 centre, Vector3 right, Vector3 up, const Rect& uv = {0, 0, 1, 1});

    MeshBuilder& AddBox(Vector3 centre, Vector3 size);
    MeshBuilder& AddRoundedBox(Vector3 centre, Vector3 size, float radius, int cornerSteps = 3);

    /// u runs round the y axis, v from the bottom pole to the top.
    MeshBuilder& AddSphere(Vector3 centre, float radius, int rings = 12);

    /// Along y, with both ends closed.
    MeshBuilder& AddCylinder(Vector3 centre, float radius, float height, int sides = 16);

    std::shared_ptr<Mesh> Build() const;

private:
    uint32_t NextVertex() const { return static_cast<uint32_t>(mPositions.size()); }

    /// Joins vertices that were added row by row, from the bottom left as seen from the front.
    void AddGrid(uint32_t first, int columns, int rows);

    std::vector<Vector3> mPositions;
    std::vector<Vector3> mNormals;
    std::vector<Vector2> mUVs;
    std::vector<Color32> mColors;
    std::vector<uint32_t> mIndices;
    Color32 mColor{255, 255, 255, 255};
    Matrix4 mTransform;
    Matrix4 mNormalTransform;
};

/// Shared meshes of size 1 round the origin. Copy one before changing it.
namespace UnitMeshes {

/// Faces -z.
const std::shared_ptr<Mesh>& Quad();
const std::shared_ptr<Mesh>& Cube();
const std::shared_ptr<Mesh>& Sphere();

} // namespace UnitMeshes

} // namespace Engine
