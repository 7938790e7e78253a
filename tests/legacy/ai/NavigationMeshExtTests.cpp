/*
 * Builds navigation graphs from a few triangles and checks their counts, links and positions,
 * their written form and the refusal of damaged files. Build welds the vertices, turns index
 * triples into triangles with shared or border sides, and derives from them the search graph of
 * the kind chosen in searchSpaceType. Save and LoadSaved carry the graph through a file found by
 * fileName. The kind, removeUnreachable, the seed and the navigation mesh act during Build, so the
 * tests set them on an inactive node first.
 */
#include "engine/core/Error.h"
#include "engine/formats/MemoryStream.h"
#include "engine/physics/NavigationMesh.h"
#include "foundation/Gizmos.h"
#include "legacy/ai/NavigationMeshExt.h"
#include "storage/ApplicationStorage.h"
#include "storage/StreamHelpers.h"
#include "support/EngineTest.h"
#include "support/MathMatchers.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

namespace {

using namespace Brickvale;
using namespace Engine;
using Testing::IsNear;
using SearchSpace = NavigationMeshExt::SearchSpace;

/// A unit square at height 0 from (x, z), as two triangles that share its diagonal in opposite directions.
void AddSquare(std::vector<Vector3>& vertices, std::vector<int32_t>& indices, float x, float z, float size = 1) {
    // Indices count on from the vertices already there, so squares can be appended: a second one
    // after four vertices gets 4, 5, 6 and 4, 6, 7.
    const int32_t first = static_cast<int32_t>(vertices.size());
    vertices.insert(vertices.end(), {{x, 0, z}, {x, 0, z + size}, {x + size, 0, z + size}, {x + size, 0, z}});
    indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

class NavigationMeshExtTest : public Testing::EngineTest {
protected:
    NavigationMeshExt& Graph(SearchSpace kind = SearchSpace::MidPoint) {
        Node& node = root.AddChild("NavigationGraph");
        // The node is switched off before the component is added, so that enabling, which can
        // build a graph by itself, does not run before the test has set its fields.
        node.SetActive(false);
        NavigationMeshExt& graph = node.AddComponent<NavigationMeshExt>();
        graph.searchSpaceType = kind;
        return graph;
    }

    static int Count(const std::vector<NavEdge*>& edges, const NavEdge* edge) {
        return static_cast<int>(std::ranges::count(edges, edge));
    }
};

TEST_F(NavigationMeshExtTest, SidesAreSharedOnlyBetweenTrianglesOfOppositeWinding) {
    const std::vector<Vector3> vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};

    NavigationMeshExt& opposite = Graph();
    // Side i runs from corner i to the next one. The diagonal is side 2 of the first triangle,
    // from vertex 2 to 0, and side 0 of the second, from 0 to 2. The six sides thus give one
    // shared edge and four border edges.
    opposite.Build(vertices, {0, 1, 2, 0, 2, 3});
    EXPECT_EQ(opposite.EdgeCount(), 1);
    EXPECT_EQ(opposite.EdgeBorderCount(), 4);
    const NavEdge* shared = opposite.mNavEdgesConnected.front();
    EXPECT_EQ(opposite.mNavNodes[0]->edges[2], shared);
    EXPECT_EQ(opposite.mNavNodes[1]->edges[0], shared);
    EXPECT_EQ(shared->connectedNodes[0], opposite.mNavNodes[0]);
    EXPECT_EQ(shared->connectedNodes[1], opposite.mNavNodes[1]);

    opposite.removeUnreachable = false;
    opposite.Build(vertices, {0, 1, 2, 0, 2, 3});
    EXPECT_EQ(opposite.NodeCount(), 2) << "a second build replaces the first";
    EXPECT_EQ(opposite.EdgeBorderCount(), 4);

    NavigationMeshExt& same = Graph();
    same.removeUnreachable = false;
    // Now the second triangle also runs from 2 to 0, so nothing is shared. Two of the six sides
    // have the same corners and direction, and only the later one stays in the border list, which
    // leaves five.
    same.Build(vertices, {0, 1, 2, 2, 0, 3});
    EXPECT_EQ(same.EdgeCount(), 0);
    EXPECT_EQ(same.EdgeBorderCount(), 5);
    const NavEdge* replaced = same.mNavNodes[0]->edges[2];
    EXPECT_EQ(Count(same.mNavEdgesBorder, replaced), 0) << "the later side took its place";
}

TEST_F(NavigationMeshExtTest, VerticesWithinTheSnapSizeAreWelded) {
    struct Case {
        float gap;
        int vertices;
        int innerEdges;
    };
    // The snap size lies between the two gaps. At 0.005 two of the six vertices merge into others,
    // which leaves four and makes the side common; at 0.02 all six stay and no side is shared.
    for (const Case c : {Case{0.005f, 4, 1}, Case{0.02f, 6, 0}}) {
        NavigationMeshExt& graph = Graph();
        graph.removeUnreachable = false;
        // Two triangles whose shared side is given twice, `gap` apart.
        graph.Build(std::vector<Vector3>{{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {c.gap, 0, 0}, {1 + c.gap, 0, 1}, {1, 0, 0}},
                    {0, 1, 2, 3, 4, 5});
        EXPECT_EQ(graph.VertexCount(), c.vertices) << c.gap;
        EXPECT_EQ(graph.EdgeCount(), c.innerEdges) << c.gap;
    }
}

TEST_F(NavigationMeshExtTest, OnlyTheIslandNearestTheSeedRemains) {
    std::vector<Vector3> vertices;
    std::vector<int32_t> indices;
    AddSquare(vertices, indices, 0, 0);
    AddSquare(vertices, indices, 10, 0, 2);
    NavigationMeshExt& graph = Graph();
    Node& seed = root.AddChild("Seed");
    // The seed stands in the middle of the larger square, so the square at the origin is the
    // island that has to go.
    seed.SetPosition({11, 0, 1});
    graph.seedTransform = seed;
    graph.Build(vertices, indices);

    EXPECT_EQ(graph.NodeCount(), 2);
    EXPECT_EQ(graph.EdgeCount(), 1);
    EXPECT_EQ(graph.EdgeBorderCount(), 4);
    EXPECT_EQ(graph.mBoundingBoxMin, Vector3(10, 0, 0));
    EXPECT_EQ(graph.mBoundingBoxMax, Vector3(12, 0, 2));
    for (const NavNode* node : graph.mNavNodes) {
        EXPECT_GE(graph.mNavVertices[node->a].x, 10);
    }
}

TEST_F(NavigationMeshExtTest, TooManyIndicesAreRefusedAfterWelding) {
    std::vector<int32_t> indices;
    // The loop includes its bound, so it adds one triangle more than the limit has room for. A
    // limit of 10, for example, would get four triangles, or 12 indices.
    for (size_t i = 0; i <= NavigationMeshExt::kMaxIndexCount / 3; ++i) {
        indices.insert(indices.end(), {0, 1, 2});
    }
    NavigationMeshExt& graph = Graph();
    EXPECT_THROW(graph.Build(std::vector<Vector3>{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, 0.001f}}, indices),
                 std::length_error);
    // The fourth vertex lies 0.001 from the first and is welded before the indices are refused, so
    // three vertices remain although Build threw, and no triangle was made.
    EXPECT_EQ(graph.VertexCount(), 3);
    EXPECT_EQ(graph.NodeCount(), 0);
    EXPECT_THROW(graph.Build(std::vector<Vector3>{{0, 0, 0}}, {0, 0, 1}), std::invalid_argument);
}

TEST_F(NavigationMeshExtTest, CentroidAndMidEdgeGraphsOfTwoTriangles) {
    std::vector<Vector3> vertices;
    std::vector<int32_t> indices;
    AddSquare(vertices, indices, 0, 0);

    NavigationMeshExt& single = Graph();
    single.Build(vertices, {0, 1, 2});
    EXPECT_EQ(single.SearchSpaceNodeCount(), 0);
    EXPECT_EQ(single.SearchSpaceEdgeCount(), 0);
    EXPECT_EQ(single.FindNearestNode({0, 0, 0}), nullptr);

    NavigationMeshExt& mid = Graph();
    mid.Build(vertices, indices);
    ASSERT_EQ(mid.SearchSpaceNodeCount(), 2);
    ASSERT_EQ(mid.SearchSpaceEdgeCount(), 1);
    // The first centroid is the mean of (0, 0), (0, 1) and (1, 1) in x and z; the second lies at
    // (2/3, 1/3). They differ by 1/3 on both axes, hence sqrt(2) / 3, and the point (1, 0) is just
    // as far from the second.
    EXPECT_THAT(mid.mSearchSpaceNodes[0]->pos, IsNear(Vector3(1 / 3.0f, 0, 2 / 3.0f)));
    EXPECT_NEAR(mid.mSearchSpaceGraph[0]->cost, std::sqrt(2.0f) / 3, 1e-5f);
    float distance = 0;
    EXPECT_EQ(mid.FindNearestNode({1, 0, 0}, distance), mid.mSearchSpaceNodes[1]);
    EXPECT_NEAR(distance, std::sqrt(2.0f) / 3, 1e-5f);

    NavigationMeshExt& edges = Graph(SearchSpace::MidEdge);
    edges.Build(vertices, indices);
    EXPECT_EQ(edges.SearchSpaceNodeCount(), 5);
    // This is not the number of links. The three midpoints of a triangle are joined to one
    // another, which makes six links for the two triangles; they are reached through the nodes'
    // own edge lists.
    EXPECT_EQ(edges.SearchSpaceEdgeCount(), 1);
    EXPECT_EQ(edges.mSearchSpaceNodes[0]->edges.size(), 4u) << "the diagonal's midpoint is in both triangles";
    for (size_t i = 1; i < 5; ++i) {
        EXPECT_EQ(edges.mSearchSpaceNodes[i]->edges.size(), 2u) << i;
    }
    EXPECT_THAT(edges.mSearchSpaceNodes[0]->pos, IsNear(Vector3(0.5f, 0, 0.5f)));
}

TEST_F(NavigationMeshExtTest, SnappingRoundsHalvesToTheEvenMultiple) {
    struct Case {
        float value;
        float snapped;
    };
    // The results are those of dividing by 0.5, rounding and multiplying back: 0.75 gives 1.5,
    // then 2, then 1, while 1.25 gives 2.5, then 2, then 1. Rounding halves away from zero would
    // turn 1.25 into 1.5.
    for (const Case c : {Case{0.25f, 0}, Case{0.75f, 1}, Case{-0.25f, 0}, Case{0.3f, 0.5f}, Case{1.25f, 1}}) {
        Vector3 vector(c.value, c.value, c.value);
        NavigationMeshExt::SnapVector(vector, 0.5f);
        EXPECT_EQ(vector, Vector3(c.snapped, c.snapped, c.snapped)) << c.value;
    }
}

TEST_F(NavigationMeshExtTest, TheGridIncludesTheEndsOfItsRangeAndSubSamplingDoesNot) {
    std::vector<Vector3> vertices;
    std::vector<int32_t> indices;
    AddSquare(vertices, indices, 0, 0);
    const auto hasNodeAt = [](const NavigationMeshExt& graph, Vector3 position) {
        return std::ranges::any_of(graph.mSearchSpaceNodes,
                                   [&](const SearchSpaceNode* node) { return Distance(node->pos, position) < 1e-4f; });
    };

    NavigationMeshExt& grid = Graph(SearchSpace::RegularGrid);
    grid.Build(vertices, indices);
    EXPECT_TRUE(hasNodeAt(grid, {1, 0, 1}));
    EXPECT_TRUE(hasNodeAt(grid, {0, 0, 0}));
    EXPECT_TRUE(hasNodeAt(grid, {0.5f, 0, 0.5f}));
    for (const SearchSpaceEdge* edge : grid.mSearchSpaceGraph) {
        // The bound is about 0.859. Nodes half a unit apart may join straight (0.5) or diagonally
        // (about 0.707), but not across two steps (1.0).
        EXPECT_LT(Distance(edge->a->pos.XZ(), edge->b->pos.XZ()), std::sqrt(0.25f * 2.95f));
    }

    NavigationMeshExt& sampled = Graph(SearchSpace::NodeSubSampling);
    sampled.Build(vertices, indices);
    EXPECT_FALSE(hasNodeAt(sampled, {1, 0, 1}));
    EXPECT_TRUE(hasNodeAt(sampled, {0.5f, 0, 0.5f}));
    // Each sample hangs off the centroid of its triangle.
    EXPECT_EQ(sampled.SearchSpaceEdgeCount(), 1 + sampled.SearchSpaceNodeCount() - 2);
}

TEST_F(NavigationMeshExtTest, GridNodesOfNeighbouringTrianglesJoinOnlyWhereTheMeshLetsThemWalk) {
    // Two squares with a gap between them: a wall on a navigation mesh of the two, floor on one of a whole slab.
    std::vector<Vector3> vertices;
    std::vector<int32_t> indices;
    AddSquare(vertices, indices, 0, 0);
    AddSquare(vertices, indices, 1.2f, 0);
    std::vector<Vector3> slab;
    std::vector<int32_t> slabIndices;
    // The slab spans 0 to 2.2 and so covers both squares, 0 to 1 and 1.2 to 2.2, as well as the
    // gap, whose middle is x = 1.1.
    AddSquare(slab, slabIndices, 0, 0, 2.2f);
    NavigationMesh& mesh = root.AddChild("Walkable").AddComponent<NavigationMesh>();
    const auto crossesTheGap = [](const SearchSpaceEdge* edge) {
        return std::min(edge->a->pos.x, edge->b->pos.x) < 1.1f && std::max(edge->a->pos.x, edge->b->pos.x) > 1.1f;
    };

    // The graph gets the same two squares both times, and they share no side. Only the mesh
    // differs, so it alone decides whether an edge crosses the gap.
    for (const bool bridged : {false, true}) {
        mesh.SetTriangles(bridged ? slab : vertices, bridged ? slabIndices : indices);
        NavigationMeshExt& grid = Graph(SearchSpace::RegularGrid);
        grid.removeUnreachable = false;
        grid.navigationMesh = mesh;
        grid.Build(vertices, indices);
        EXPECT_EQ(std::ranges::any_of(grid.mSearchSpaceGraph, crossesTheGap), bridged);
    }
}

class RecordingGizmos final : public KVCommon::Gizmos {
public:
    void Line(Vector3, Vector3, Color color) override { ++lines[color == Color::Red() ? 0 : 1]; }
    int lines[2] = {};
};

TEST_F(NavigationMeshExtTest, EnablingBuildsFromTheScenesNavigationMeshWhenNamed) {
    std::vector<Vector3> vertices;
    std::vector<int32_t> indices;
    AddSquare(vertices, indices, 0, 0);
    root.AddChild("Walkable").AddComponent<NavigationMesh>().SetTriangles(vertices, indices);

    NavigationMeshExt& unnamed = Graph();
    // Enabling without a file name logs a message and builds nothing, although the scene has a
    // mesh to build from.
    unnamed.GetNode().SetActive(true);
    EXPECT_TRUE(log.Contains("No Filename specified to load Navmesh"));
    EXPECT_EQ(unnamed.NodeCount(), 0);

    NavigationMeshExt& named = Graph();
    named.fileName = "square.nav";
    named.showNavMesh = true;
    named.GetNode().SetActive(true);
    EXPECT_EQ(named.NodeCount(), 2);
    EXPECT_TRUE(log.Contains("Borders : 4  Adjacent EdgeCount : 1"));
    RecordingGizmos gizmos;
    named.ShowDebugGizmos(gizmos);
    EXPECT_EQ(gizmos.lines[0], 4) << "the border in red";
    EXPECT_EQ(gizmos.lines[1], 12 + 1 + 2 * 12 + 1) << "box, inner side, two node cubes, one graph edge";
}

/// Two squares side by side and a third apart, whose graphs have shared and border sides, and, in the mid-edge kind,
/// nodes and edges that only the edges' links hold.
void AddIslands(std::vector<Vector3>& vertices, std::vector<int32_t>& indices) {
    // The first two squares both list the vertices at x = 1, so they join only through welding: 12
    // vertices become 10. The six triangles then have four shared sides, three diagonals and the
    // one at x = 1, and 10 border sides.
    AddSquare(vertices, indices, 0, 0);
    AddSquare(vertices, indices, 1, 0);
    AddSquare(vertices, indices, 5, 5, 2);
}

Bytes Written(const NavigationMeshExt& graph) {
    MemoryStream stream;
    graph.WriteGraph(stream);
    return stream.TakeData();
}

TEST_F(NavigationMeshExtTest, RecordsHaveTheirByteLayout) {
    MemoryStream stream;
    NavNode{.nodeID = 7, .a = 1, .b = 2, .c = 3}.Save(stream);
    NavEdge(21, 2, 3).Save(stream);
    SearchSpaceNode node;
    node.nodeID = 9;
    node.pos = {1, 2, 3};
    node.Save(stream);
    // A triangle is four numbers of four bytes, a side three, and a search node its number and
    // three coordinates. The side therefore starts at byte 16, with its low byte first.
    ASSERT_EQ(stream.Length(), 16u + 12u + 16u);
    EXPECT_EQ(stream.Data()[0], 7);
    EXPECT_EQ(stream.Data()[16], 21) << "the edge's number comes first";

    stream.SetPosition(0);
    const NavNode triangle = NavNode::Read(stream);
    EXPECT_EQ(std::tie(triangle.nodeID, triangle.a, triangle.b, triangle.c), std::tuple(7, 1, 2, 3));
    const NavEdge side = NavEdge::Read(stream);
    EXPECT_EQ(side.hash, NavEdge::CalcHash(2, 3));
    std::unordered_map<uint32_t, SearchSpaceNode*> mapping;
    // Reading also enters the node in the mapping under its number, as a plain pointer, so the
    // returned owner has to live as long as the mapping is used.
    const auto read = SearchSpaceNode::Read(stream, mapping);
    EXPECT_EQ(mapping.at(9), read.get());
    EXPECT_THAT(read->pos, IsNear(Vector3(1, 2, 3), 0));
    EXPECT_THROW(NavNode::Read(stream), EndOfStreamError);

    MemoryStream edges;
    // An edge is stored by the numbers of its nodes, which Read looks up in the mapping. Both ends
    // are node 9 here; the pair written by hand after it names 10, which the mapping lacks.
    SearchSpaceEdge(read.get(), read.get()).Save(edges);
    KVCommon::StreamHelpers::WriteUInt32(edges, 9);
    KVCommon::StreamHelpers::WriteUInt32(edges, 10);
    edges.SetPosition(0);
    EXPECT_EQ(SearchSpaceEdge::Read(edges, mapping)->b, read.get());
    EXPECT_THROW(SearchSpaceEdge::Read(edges, mapping), DataError) << "node 10 is unknown";
}

TEST_F(NavigationMeshExtTest, EveryKindOfGraphComesBackFromItsFileAsItWasWritten) {
    std::vector<Vector3> vertices;
    std::vector<int32_t> indices;
    AddIslands(vertices, indices);
    for (const SearchSpace kind :
         {SearchSpace::MidPoint, SearchSpace::MidEdge, SearchSpace::RegularGrid, SearchSpace::NodeSubSampling}) {
        NavigationMeshExt& built = Graph(kind);
        built.removeUnreachable = false;
        built.fileName = "islands.nav";
        built.Build(vertices, indices);
        built.Save();

        NavigationMeshExt& read = Graph();
        read.fileName = "islands.nav";
        read.LoadSaved();
        EXPECT_EQ(read.searchSpaceType, kind);
        EXPECT_EQ(read.VertexCount(), built.VertexCount());
        EXPECT_EQ(read.NodeCount(), built.NodeCount());
        EXPECT_EQ(read.EdgeCount(), built.EdgeCount());
        EXPECT_EQ(read.EdgeBorderCount(), built.EdgeBorderCount());
        EXPECT_EQ(read.SearchSpaceNodeCount(), built.SearchSpaceNodeCount());
        EXPECT_EQ(read.SearchSpaceEdgeCount(), built.SearchSpaceEdgeCount());
        EXPECT_THAT(read.mBoundingBoxMax, IsNear(built.mBoundingBoxMax, 0));
        for (size_t i = 0; i < read.mSearchSpaceNodes.size(); ++i) {
            // The links of single nodes are compared too, since the mid-edge kind has links that
            // the total count leaves out.
            EXPECT_EQ(read.mSearchSpaceNodes[i]->edges.size(), built.mSearchSpaceNodes[i]->edges.size())
                << "kind " << static_cast<int>(kind) << ", node " << i;
        }
        const NavEdge& shared = *read.mNavEdgesConnected.front();
        ASSERT_NE(shared.connectedNodes[1], nullptr);
        EXPECT_EQ(std::ranges::count(shared.connectedNodes[1]->edges, &shared), 1);
        // Writing the loaded graph again must give the file's exact bytes, which covers values and
        // order that the counts leave open.
        EXPECT_EQ(Written(read), KVCommon::ApplicationStorage::ReadAllBytes(built.SavedPath()));
    }
}

TEST_F(NavigationMeshExtTest, ARefusedGraphFileLeavesTheGraphAndTheFileAsTheyWere) {
    std::vector<Vector3> vertices;
    std::vector<int32_t> indices;
    AddIslands(vertices, indices);
    NavigationMeshExt& graph = Graph(SearchSpace::NodeSubSampling);
    graph.removeUnreachable = false;
    graph.fileName = "islands.nav";
    graph.Build(vertices, indices);
    const Bytes good = Written(graph);
    const auto put = [&](size_t offset, int32_t value) {
        return [offset, value](Bytes& bytes) { std::memcpy(bytes.data() + offset, &value, sizeof value); };
    };
    // After the header and the vertex count come the vertices, then the triangles.
    constexpr size_t kVertices = 16;
    // Start, version, kind and vertex count stand at 0, 4, 8 and 12, and a vertex takes 12 bytes.
    // The triangles open with a count of four bytes, followed by records of 16, so triangles + 8
    // is a corner of the first and triangles + 20 the number of the second.
    const size_t triangles = kVertices + 12 * graph.mNavVertices.size();
    const float nowhere = std::nanf("");
    struct Case {
        const char* fault;
        std::function<void(Bytes&)> damage;
    };
    const Case cases[] = {
        {"another start", put(0, 0)},
        {"another version", put(4, 2)},
        {"an unknown kind", put(8, 4)},
        {"more vertices than allowed", put(12, 1 << 30)},
        {"more vertices than the file holds", put(12, static_cast<int32_t>(graph.mNavVertices.size()) + 1)},
        {"a vertex at no place", [&](Bytes& bytes) { std::memcpy(bytes.data() + kVertices, &nowhere, 4); }},
        {"a corner beyond the vertices", put(triangles + 8, 1000)},
        {"two triangles of one number", put(triangles + 4 + 16, 0)},
        {"a side of no triangle", put(triangles + 4 + 16 * graph.mNavNodes.size() + 4, 3000)},
        {"a search edge to an unknown node", put(good.size() - 12, 5000)},
        {"a byte too many", [](Bytes& bytes) { bytes.push_back(0); }},
        {"a byte too few", [](Bytes& bytes) { bytes.pop_back(); }},
    };
    const int nodes = graph.SearchSpaceNodeCount();
    for (const Case& c : cases) {
        // Damage goes into a fresh copy, so faults do not add up. A load that fails partway must
        // leave the old graph whole, which the comparison of its written bytes with the good ones
        // checks.
        Bytes damaged = good;
        c.damage(damaged);
        KVCommon::ApplicationStorage::WriteAllBytes(graph.SavedPath(), damaged);
        EXPECT_THROW(graph.LoadSaved(), DataError) << c.fault;
        EXPECT_EQ(graph.SearchSpaceNodeCount(), nodes) << c.fault;
        EXPECT_EQ(Written(graph), good) << c.fault;
        EXPECT_EQ(KVCommon::ApplicationStorage::ReadAllBytes(graph.SavedPath()), damaged) << c.fault;
    }
}

} // namespace
