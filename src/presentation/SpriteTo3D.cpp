/*
 * Reads a sprite's pixels into a flat grid, walks it once and appends one block of vertices and
 * indices for each solid pixel. `Grid` answers which neighbours are solid, and `Builder` uses that
 * to leave out side faces nobody can see. `Generate` does the texture reading and the scene work,
 * while `BuildMesh` needs only pixels and so can be called without a sprite.
 */
#include "presentation/SpriteTo3D.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

#include <array>
#include <vector>

using namespace Engine;

namespace Brickvale {
namespace {

/// Alpha above half.
constexpr uint8_t kMostlyClear = 127;

/// Two triangles of each face, as offsets into a block's eight corners.
constexpr std::array<uint32_t, 12> kFrontAndBack{0, 1, 2, 1, 3, 2, 5, 4, 6, 5, 6, 7};
// Even corners lie on the left edge and odd ones on the right; 4 to 7 repeat 0 to 3 at z = 1. The
// left face therefore uses 0, 2, 4 and 6. The order within a triple matters: the cross product of
// its first two edges, taken from its first corner, points out of the block.
constexpr std::array<uint32_t, 6> kLeft{4, 0, 6, 0, 2, 6};
constexpr std::array<uint32_t, 6> kRight{1, 5, 3, 5, 7, 3};
constexpr std::array<uint32_t, 6> kAbove{4, 5, 0, 5, 1, 0};
constexpr std::array<uint32_t, 6> kBelow{2, 3, 6, 3, 7, 6};

struct Grid {
    std::span<const Color32> pixels;
    int width;
    int height;

    /// Outside the grid nothing is solid.
    bool IsSolid(int x, int y) const {
        // The bounds are tested first, so a neighbour at -1 or at `width` never reaches the pixel
        // index.
        return x >= 0 && y >= 0 && x < width && y < height &&
               pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)].a > kMostlyClear;
    }
};

struct Builder {
    std::vector<Vector3> positions;
    std::vector<Color32> colors;
    std::vector<uint32_t> indices;

    // Corners are shared by the faces of one block but not between blocks, so each block keeps a
    // single colour. A lone pixel gives 8 vertices and 36 indices; two side by side each drop one
    // side and give 60 indices together.
    void AddBlock(const Grid& grid, int x, int y) {
        const auto first = static_cast<uint32_t>(positions.size());
        const auto left = static_cast<float>(x);
        const auto top = static_cast<float>(y);
        for (const float z : {0.0f, 1.0f}) {
            positions.insert(positions.end(),
                             {{left, top, z}, {left + 1, top, z}, {left, top - 1, z}, {left + 1, top - 1, z}});
        }
        colors.insert(colors.end(), 8,
                      grid.pixels[static_cast<size_t>(y) * static_cast<size_t>(grid.width) + static_cast<size_t>(x)]);
        // The grid is one block deep, so no neighbour can hide these two faces.
        AddFaces(first, kFrontAndBack);
        if (!grid.IsSolid(x - 1, y)) {
            AddFaces(first, kLeft);
        }
        if (!grid.IsSolid(x + 1, y)) {
            AddFaces(first, kRight);
        }
        if (!grid.IsSolid(x, y + 1)) {
            AddFaces(first, kAbove);
        }
        if (!grid.IsSolid(x, y - 1)) {
            AddFaces(first, kBelow);
        }
    }

    void AddFaces(uint32_t first, std::span<const uint32_t> corners) {
        for (const uint32_t corner : corners) {
            indices.push_back(first + corner);
        }
    }
};

} // namespace

std::shared_ptr<Mesh> SpriteTo3D::BuildMesh(std::span<const Color32> pixels, int width, int height) {
    BV_ASSERT(width >= 0 && height >= 0 && pixels.size() >= static_cast<size_t>(width) * static_cast<size_t>(height));
    const Grid grid{pixels, width, height};
    Builder builder;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (grid.IsSolid(x, y)) {
                builder.AddBlock(grid, x, y);
            }
        }
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->SetPositions(builder.positions);
    mesh->SetColors(builder.colors);
    mesh->SetIndices(builder.indices);
    // Without texture coordinates there is no tangent frame to derive; the lit shaders need only the normals.
    mesh->RecalculateNormals();
    return mesh;
}

Node& SpriteTo3D::Generate() {
    std::vector<Color32> pixels;
    int width = 0;
    int height = 0;
    if (sp.texture && sp.texture->IsReadable()) {
        const Rect rect = sp.PixelRect();
        const int left = TruncateToInt(rect.x);
        const int bottom = TruncateToInt(rect.y);
        // A negative size becomes 0 here; cast to `size_t` for the reserve, it would turn into a
        // huge count.
        width = std::max(TruncateToInt(rect.width), 0);
        height = std::max(TruncateToInt(rect.height), 0);
        pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                pixels.push_back(ToColor32(sp.texture->GetPixel(left + x, bottom + y)));
            }
        }
    } else {
        Log::Error("[SpriteTo3D] The sprite {} has no readable texture", sp.name);
    }
    // Also runs after the error above: a 0 x 0 grid passes the assertion and yields an empty mesh,
    // so the caller still gets a node.
    m = BuildMesh(pixels, width, height);
    m->name = sp.name;
    Node& node = GetNode().GetScene().Root().AddChild(sp.name);
    node.AddComponent<MeshRenderer>(m, mat);
    return node;
}

} // namespace Brickvale
