/*
 * Checks how a sprite's pixels become a mesh of unit blocks. Pictures are drawn as rows of
 * characters, turned into a texture and extruded, and the generated mesh is then read for its
 * counts, positions, colours and winding. One extruder serves a whole test and its mesh is
 * replaced with each run, so results must be read before the next extrusion.
 */
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "presentation/SpriteTo3D.h"
#include "support/EngineTest.h"

#include <string>

using namespace Engine;
using namespace Brickvale;

namespace {

/// '#' opaque, '+' just under half opaque, '.' clear; the first line is the top row.
std::shared_ptr<Texture> Picture(std::initializer_list<std::string> rows) {
    const auto height = static_cast<int>(rows.size());
    // The first row sets the width, so there must be at least one row and none may be shorter.
    const auto width = static_cast<int>(rows.begin()->size());
    auto texture = std::make_shared<Texture>(width, height);
    // Texture rows count from the bottom, so the first row is written at height - 1 and the last
    // at 0.
    int y = height;
    for (const std::string& row : rows) {
        --y;
        for (int x = 0; x < width; ++x) {
            const float alpha = row[static_cast<size_t>(x)] == '#'   ? 1
                                : row[static_cast<size_t>(x)] == '+' ? 127 / 255.0f
                                                                     : 0;
            texture->SetPixel(x, y, {0.2f, 0.6f, 1, alpha});
        }
    }
    return texture;
}

class Extrusion : public Testing::EngineTest {
protected:
    SpriteTo3D& extruder = root.AddChild("Extruder").AddComponent<SpriteTo3D>();

    // An empty rectangle stands for the whole picture.
    Node& Extrude(std::initializer_list<std::string> rows, Rect rect = {}) {
        extruder.sp = {Picture(rows), rect, "Key"};
        extruder.mat = Material::Lit();
        return extruder.Generate();
    }
};

TEST_F(Extrusion, MakesABlockOfEachSolidPixelWithoutTheFacesBetweenThem) {
    struct Case {
        std::initializer_list<std::string> rows;
        size_t vertices;
        size_t triangles;
    };
    // A lone block has 8 vertices and 6 faces of 2 triangles. Vertices are not shared between
    // blocks, but each contact removes one face from either side, 4 triangles. The square of four
    // has 4 contacts: 4 * 12 - 4 * 4 = 32.
    const Case cases[] = {
        {{"..", ".."}, 0, 0},
        {{"#"}, 8, 12},
        {{"##"}, 16, 20},
        {{"#", "#"}, 16, 20},
        {{"##", "##"}, 32, 32},
        // A pixel that is not more opaque than clear is no block, and hides no face of its neighbour.
        {{"#+"}, 8, 12},
        {{"#.#"}, 16, 24},
    };
    for (const Case& c : cases) {
        Node& node = Extrude(c.rows);
        EXPECT_EQ(node.name, "Key");
        EXPECT_EQ(extruder.m->VertexCount(), c.vertices) << *c.rows.begin();
        EXPECT_EQ(extruder.m->IndexCount() / 3, c.triangles) << *c.rows.begin();
        EXPECT_EQ(node.GetComponent<MeshRenderer>()->mesh, extruder.m);
    }
}

TEST_F(Extrusion, PlacesEachBlockBelowItsPixelsTopEdgeInItsColourFacingOutwards) {
    Extrude({"....", ".#..", "...."}, {1, 1, 2, 2});
    const auto positions = extruder.m->Positions();
    ASSERT_EQ(positions.size(), 8u);
    // The sprite's rectangle starts at pixel (1, 1), so the pixel is its (0, 0).
    EXPECT_EQ(positions[0], Vector3(0, 0, 0));
    // A block hangs down from y = 0 to -1 and extends one unit in depth, so its last corner is (1,
    // -1, 1).
    EXPECT_EQ(positions[3], Vector3(1, -1, 0));
    EXPECT_EQ(positions[7], Vector3(1, -1, 1));
    EXPECT_EQ(extruder.m->Colors()[5], ToColor32({0.2f, 0.6f, 1, 1}));

    const auto indices = extruder.m->Indices();
    const Vector3 centre(0.5f, -0.5f, 0.5f);
    for (size_t i = 0; i < indices.size(); i += 3) {
        const Vector3 a = positions[indices[i]];
        const Vector3 normal = Cross(positions[indices[i + 1]] - a, positions[indices[i + 2]] - a);
        // The cross product follows the order of the corners. It points away from the block's
        // centre just when the triangle is wound to face outwards.
        EXPECT_GT(Dot(normal, a - centre), 0) << "triangle " << i / 3;
    }
    EXPECT_EQ(extruder.m->Normals().size(), 8u);
}

TEST_F(Extrusion, AnUnreadablePictureGivesAnEmptyThingAndAnError) {
    extruder.sp = {};
    Node& node = extruder.Generate();
    EXPECT_EQ(extruder.m->VertexCount(), 0u);
    // The node still carries its renderer, so callers can treat the empty result like any other.
    EXPECT_TRUE(node.GetComponent<MeshRenderer>());
    EXPECT_EQ(log.Problems().size(), 1u);
    // The error was expected, so it is taken out of the log before the test ends.
    log.Clear();
}

} // namespace
