/*
 * Checks the COLLADA documents that the exporter writes, and the export of a world's chunk meshes
 * built on it. The tests fill a `ColladaExporter`, save it to a temporary folder, read the file
 * back as XML and compare elements, attributes and number lists. Reading the saved file rather
 * than the exporter's memory covers the text form too, such as decimal points, digits and
 * separators. The small helpers at the top walk the tree and turn a missing part into a clear
 * failure.
 */
#include "engine/core/Text.h"
#include "engine/formats/Files.h"
#include "engine/formats/Xml.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"
#include "support/world/WorldTest.h"
#include "tools/ColladaExporter.h"
#include "tools/TerrainMeshExport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <clocale>
#include <regex>

using namespace Brickvale;
using namespace Brickvale::Utils;
using namespace Engine;
using namespace Testing;

namespace {

// Looks at direct children only and keeps document order. The pointers lead into `parent`, so the
// document must outlive the result.
std::vector<const XmlElement*> Children(const XmlElement& parent, std::string_view name) {
    std::vector<const XmlElement*> found;
    for (const XmlElement& child : parent.children) {
        if (child.name == name) {
            found.push_back(&child);
        }
    }
    return found;
}

std::vector<std::string> Names(const XmlElement& parent) {
    std::vector<std::string> names;
    for (const XmlElement& child : parent.children) {
        names.push_back(child.name);
    }
    return names;
}

// A missing attribute gives a visible text instead of a null pointer, so a comparison fails with a
// readable message.
std::string Attribute(const XmlElement& element, std::string_view name) {
    const std::string* value = element.FindAttribute(name);
    return value ? *value : "<none>";
}

// Throws when the element is missing, which the test framework reports as a failure, so calls can
// be nested without a check at each level. The reference is part of `parent` and lives no longer
// than it.
const XmlElement& Child(const XmlElement& parent, std::string_view name) {
    const XmlElement* child = parent.FindChild(name);
    if (!child) {
        throw std::runtime_error(fmt::format("<{}> has no <{}>", parent.name, name));
    }
    return *child;
}

class Collada : public ::testing::Test {
protected:
    // Goes through the file on disk, so what is checked is what another program would read.
    XmlElement SaveAndRead(const ColladaExporter& exporter) {
        exporter.Save();
        return ReadXml(ReadFile(exporter.path));
    }

    TemporaryFolder folder;
    // Built from `folder`, which therefore has to be declared first.
    std::filesystem::path file = folder / "model.dae";
};

TEST_F(Collada, ANewDocumentHasTheHeaderAndEmptyLibrariesInOrder) {
    const XmlElement document = SaveAndRead(ColladaExporter(file));
    EXPECT_EQ(document.name, "COLLADA");
    EXPECT_EQ(Attribute(document, "version"), "1.4.1");
    EXPECT_EQ(Attribute(document, "xmlns"), ColladaExporter::COLLADA);
    // Both the set and the order of the elements count here; an additional or moved library fails
    // the test.
    EXPECT_THAT(Names(document),
                ::testing::ElementsAre("asset", "library_cameras", "library_lights", "library_images",
                                       "library_effects", "library_materials", "library_geometries",
                                       "library_animations", "library_controllers", "library_visual_scenes", "scene"));
    const XmlElement& asset = Child(document, "asset");
    EXPECT_EQ(Child(asset, "up_axis").text, "Y_UP");
    // The seconds are always written as 00, so the pattern spells them out.
    EXPECT_TRUE(std::regex_match(Child(asset, "created").text, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:00)")));
    EXPECT_EQ(Child(asset, "modified").text, Child(asset, "created").text);
    EXPECT_FALSE(Child(Child(asset, "contributor"), "author_tool").text.empty());

    const XmlElement& visualScene = Child(Child(document, "library_visual_scenes"), "visual_scene");
    EXPECT_EQ(Attribute(visualScene, "id"), "Scene");
    // The scene refers to the visual scene by "#" and its id, so the two texts have to change
    // together.
    EXPECT_EQ(Attribute(Child(Child(document, "scene"), "instance_visual_scene"), "url"), "#Scene");
}

TEST_F(Collada, GeometryHasTheSourcesThatTheMeshHas) {
    // Four vertices with three numbers each: every source below has 12 numbers, a count of 4 and a
    // stride of 3.
    const std::vector<Vector3> positions = {{1.5f, 2, -3}, {0, 1, 0}, {0.1f, 0, 1e-6f}, {-4, 5, 6}};
    const std::vector<Vector3> normals = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, -1, 0}};
    // Colours have four components but are written with three, so the alpha value is left out and
    // the stride stays 3.
    const std::vector<Color> colors = {{1, 0.5f, 0, 0.25f}, {0, 0, 0, 1}, {1, 1, 1, 1}, {0.2f, 0.4f, 0.6f, 1}};
    const std::vector<uint32_t> indices = {0, 1, 2, 3, 4, 5};

    struct Case {
        const char* name;
        ColladaMesh mesh;
        std::vector<std::string> sources;
        std::vector<std::string> inputs;
    };
    // Sources come as positions, colours, normals, while the inputs list the normals before the
    // colours. An empty mesh has no sources and no inputs but still gets its `vertices` and
    // `triangles` elements.
    const std::vector<Case> cases = {
        {"empty", {}, {}, {}},
        {"positions only", {.positions = positions, .indices = indices}, {"positions"}, {"POSITION"}},
        {"everything",
         {.positions = positions, .colors = colors, .normals = normals, .indices = indices},
         {"positions", "colors", "normals"},
         {"POSITION", "NORMAL", "COLOR"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ColladaExporter exporter(file);
        exporter.AddGeometry("box", test.mesh);
        const XmlElement document = SaveAndRead(exporter);

        const XmlElement& geometry = Child(Child(document, "library_geometries"), "geometry");
        EXPECT_EQ(Attribute(geometry, "id"), "box-mesh");
        const XmlElement& mesh = Child(geometry, "mesh");
        std::vector<std::string> sources;
        for (const XmlElement* source : Children(mesh, "source")) {
            const std::string id = Attribute(*source, "id");
            // Cuts off the common prefix, so "box-mesh-colors" becomes "colors". An id shorter
            // than the prefix makes `substr` throw, which also fails the test.
            sources.push_back(id.substr(std::string("box-mesh-").size()));
            const XmlElement& array = Child(*source, "float_array");
            EXPECT_EQ(Attribute(array, "id"), id + "-array");
            EXPECT_EQ(Attribute(array, "count"), "12");
            EXPECT_EQ(Text::Split(array.text, ' ').size(), 12u);
            const XmlElement& accessor = Child(Child(*source, "technique_common"), "accessor");
            EXPECT_EQ(Attribute(accessor, "source"), "#" + id + "-array");
            EXPECT_EQ(Attribute(accessor, "count"), "4");
            EXPECT_EQ(Attribute(accessor, "stride"), "3");
            EXPECT_EQ(Children(accessor, "param").size(), 3u);
        }
        EXPECT_EQ(sources, test.sources);

        const XmlElement& vertices = Child(mesh, "vertices");
        EXPECT_EQ(Attribute(vertices, "id"), "box-mesh-vertices");
        std::vector<std::string> inputs;
        for (const XmlElement* input : Children(vertices, "input")) {
            inputs.push_back(Attribute(*input, "semantic"));
        }
        EXPECT_EQ(inputs, test.inputs);

        const XmlElement& triangles = Child(mesh, "triangles");
        // Six indices make two triangles, and the empty mesh has a count of 0.
        EXPECT_EQ(Attribute(triangles, "count"), fmt::to_string(test.mesh.indices.size() / 3));
        EXPECT_EQ(Attribute(Child(triangles, "input"), "source"), "#box-mesh-vertices");
        // The triangles refer to the vertices, which refer to the sources, and they are written
        // after both.
        EXPECT_EQ(Names(mesh).back(), "triangles");
    }
}

TEST_F(Collada, MirrorsXAndReversesTheIndicesInAnyLocale) {
    // A locale that writes decimal commas, where the machine has one.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied into a string because later calls of `setlocale` may overwrite the text it returned.
    const std::string restore = previous ? previous : "C";
    // Takes the first locale that the machine has. If it has none of them, the current one stays
    // and the test still checks the mirroring and the order.
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "C.UTF-8"}) {
        if (std::setlocale(LC_ALL, name)) {
            break;
        }
    }
    // The values cover a plain fraction, a tiny number, a round large one and one with more digits
    // than are written.
    const std::vector<Vector3> positions = {{1.5f, 2, -3}, {0, 0.1f, 1e-6f}, {-1, 1e7f, 123456789.0f}};
    const std::vector<Vector3> normals = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const std::vector<Color> colors = {{1, 0.5f, 0, 0.25f}, {0, 0, 0, 1}, {1, 1, 1, 1}};
    const std::vector<uint32_t> indices = {0, 1, 2, 3, 4, 5};
    ColladaExporter exporter(file);
    exporter.AddGeometry("m",
                         ColladaMesh{.positions = positions, .colors = colors, .normals = normals, .indices = indices});
    const XmlElement document = SaveAndRead(exporter);
    // Restored before the first check, since a failed `ASSERT` leaves the test at once and would
    // let the locale leak into later tests.
    std::setlocale(LC_ALL, restore.c_str());

    const XmlElement& mesh = Child(Child(Child(document, "library_geometries"), "geometry"), "mesh");
    const std::vector<const XmlElement*> sources = Children(mesh, "source");
    ASSERT_EQ(sources.size(), 3u);
    // The x of each vertex changes its sign: 1.5 becomes -1.5 and -1 becomes 1, while 0 stays "0"
    // and not "-0". Seven significant digits are kept, so 123456789 reads 1.234568e+08.
    EXPECT_EQ(Child(*sources[0], "float_array").text, "-1.5 2 -3 0 0.1 1e-06 1 1e+07 1.234568e+08");
    EXPECT_EQ(Child(*sources[1], "float_array").text, "1 0.5 0 0 0 0 1 1 1");
    // Normals are mirrored like the positions, or the light would fall on the wrong side. Colours
    // are left as they are.
    EXPECT_EQ(Child(*sources[2], "float_array").text, "-1 0 0 0 1 0 0 0 1");
    // Mirroring one axis turns each triangle inside out. Reversing the whole list turns them back:
    // (0 1 2) (3 4 5) becomes (5 4 3) (2 1 0).
    EXPECT_EQ(Child(Child(mesh, "triangles"), "p").text, "5 4 3 2 1 0");
}

TEST_F(Collada, NodesGoToTheDefaultSceneOrUnderTheirParent) {
    ColladaExporter exporter(file);
    Matrix4 moved;
    // The fourth column holds the translation. The file lists the matrix row by row, so 1.5, -2
    // and 3 end up as the last number of the first three rows.
    moved.columns[3] = {1.5f, -2, 3, 1};
    const ColladaExporter::Element first = exporter.AddGeometryToScene("a", "First", moved);
    exporter.AddGeometryToScene("b", "Second");
    // The element returned for the first node is passed as the parent; without one, a node goes
    // directly into the scene.
    exporter.AddEmptyToScene("c", "Child", Matrix4::Identity(), first);
    const XmlElement document = SaveAndRead(exporter);

    const XmlElement& scene = Child(Child(document, "library_visual_scenes"), "visual_scene");
    const std::vector<const XmlElement*> nodes = Children(scene, "node");
    // Only the two nodes without a parent are direct children; the third is found inside the
    // first.
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(Attribute(*nodes[0], "id"), "a");
    EXPECT_EQ(Attribute(*nodes[0], "type"), "Node");
    EXPECT_EQ(Attribute(*nodes[0], "name"), "First");
    EXPECT_EQ(Attribute(Child(*nodes[0], "instance_geometry"), "url"), "#a-mesh");
    const XmlElement& matrix = Child(*nodes[0], "matrix");
    EXPECT_EQ(Attribute(matrix, "sid"), "matrix");
    // The matrix is written as given, with x still 1.5. Only mesh data is mirrored by the
    // exporter, so a caller that places mirrored meshes has to mirror the translation itself.
    EXPECT_EQ(matrix.text, "1.00000\t0.00000\t0.00000\t1.50000\n0.00000\t1.00000\t0.00000\t-2.00000\n"
                           "0.00000\t0.00000\t1.00000\t3.00000\n0.00000\t0.00000\t0.00000\t1.00000\n");

    const std::vector<const XmlElement*> nested = Children(*nodes[0], "node");
    ASSERT_EQ(nested.size(), 1u);
    EXPECT_EQ(Attribute(*nested[0], "id"), "c");
    // An empty node has a place in the tree but refers to no geometry.
    EXPECT_EQ(nested[0]->FindChild("instance_geometry"), nullptr);
    EXPECT_EQ(Attribute(*nodes[1], "id"), "b");
}

TEST_F(Collada, ContinuingADocumentAppendsToItsScene) {
    {
        // The block ends the first exporter after its save, so the second one starts from the file
        // alone.
        ColladaExporter first(file);
        first.AddGeometry("a", ColladaMesh{});
        first.AddGeometryToScene("a", "A");
        first.Save();
    }
    // The second argument `false` asks to continue the existing file instead of starting a new
    // document.
    ColladaExporter second(file, false);
    second.AddGeometry("b", ColladaMesh{});
    second.AddGeometryToScene("b", "B");
    const XmlElement document = SaveAndRead(second);

    EXPECT_EQ(Children(document, "asset").size(), 1u);
    // The new geometry and node join the libraries that are already there; a second library or
    // scene would split the document.
    EXPECT_EQ(Children(document, "library_geometries").size(), 1u);
    EXPECT_EQ(Children(Child(document, "library_geometries"), "geometry").size(), 2u);
    const XmlElement& scenes = Child(document, "library_visual_scenes");
    ASSERT_EQ(Children(scenes, "visual_scene").size(), 1u);
    EXPECT_EQ(Children(Child(scenes, "visual_scene"), "node").size(), 2u);
}

TEST_F(Collada, AFileThatCannotBeContinuedGivesANewValidDocument) {
    // One text is not well-formed XML, the other is well-formed but has the wrong root element.
    // Both have to lead to a new document.
    for (const std::string_view content : {std::string_view("<not xml"), std::string_view("<other/>")}) {
        SCOPED_TRACE(content);
        ReplaceFile(file, AsBytes(content));
        // A new capture for each case, so exactly one problem is expected each time.
        LogCapture log;
        ColladaExporter exporter(file, false);
        exporter.AddGeometryToScene("a", "A");
        const XmlElement document = SaveAndRead(exporter);
        EXPECT_EQ(log.Problems().size(), 1u);
        EXPECT_EQ(document.name, "COLLADA");
        EXPECT_EQ(Children(Child(Child(document, "library_visual_scenes"), "visual_scene"), "node").size(), 1u);
    }
    // A file that does not exist is no obstacle either. The document is looked at in memory here,
    // without saving.
    ColladaExporter missing(folder / "none.dae", false);
    EXPECT_EQ(missing.xml().name, "COLLADA");
}

class ChunkExport : public WorldTest {};

TEST_F(ChunkExport, WritesAGeometryAndANodeForEachMeshedChunk) {
    StartWorld(Generator::Flat, 4);
    TemporaryFolder folder;
    const size_t written = ExportChunkMeshes(terrain, folder / "world.dae");
    size_t meshed = 0;
    // Counts the meshed chunks independently of the exporter. Chunks without a mesh must get
    // neither a geometry nor a node.
    for (const auto& [index, chunk] : terrain.chunkHashMap) {
        meshed += chunk->hasMesh ? 1 : 0;
    }
    EXPECT_GT(written, 0u);
    EXPECT_EQ(written, meshed);

    const XmlElement document = ReadXml(ReadFile(folder / "world.dae"));
    const std::vector<const XmlElement*> geometries = Children(Child(document, "library_geometries"), "geometry");
    const std::vector<const XmlElement*> nodes =
        Children(Child(Child(document, "library_visual_scenes"), "visual_scene"), "node");
    ASSERT_EQ(geometries.size(), written);
    ASSERT_EQ(nodes.size(), written);
    // Geometries and nodes are compared by position, so they have to be written in the same order.
    for (size_t chunk = 0; chunk < written; ++chunk) {
        const XmlElement& mesh = Child(*geometries[chunk], "mesh");
        const XmlElement& triangles = Child(mesh, "triangles");
        const size_t indexCount = Text::Split(Child(triangles, "p").text, ' ').size();
        EXPECT_EQ(Text::Parse<size_t>(Attribute(triangles, "count")), indexCount / 3);
        // The first source holds the positions, three numbers for each vertex.
        const XmlElement& positions = Child(*Children(mesh, "source")[0], "float_array");
        const size_t vertexCount = Text::Split(positions.text, ' ').size() / 3;
        for (const std::string& index : Text::Split(Child(triangles, "p").text, ' ')) {
            // An index at or above the vertex count would point past the end of the mesh.
            ASSERT_LT(Text::Parse<size_t>(index).value(), vertexCount);
        }
        EXPECT_EQ(Attribute(Child(*nodes[chunk], "instance_geometry"), "url"),
                  "#" + Attribute(*geometries[chunk], "id"));
        // Mirrored like the vertices, so that the chunk stands where it does in the world.
        const std::vector<std::string> rows = Text::Split(Child(*nodes[chunk], "matrix").text, '\n');
        const std::string id = Attribute(*nodes[chunk], "id");
        int chunkX = 0;
        // Reads just the first number of the id, the chunk's x coordinate.
        ASSERT_EQ(std::sscanf(id.c_str(), "chunk_%d", &chunkX), 1);
        // The last number of the first row is the x translation. A chunk with x = 2 starts at 32
        // in the world, so -32.00000 is expected here.
        EXPECT_EQ(Text::Split(rows[0], '\t')[3], Text::Fixed(-16.0 * chunkX, 5)) << id;
    }
}

} // namespace
