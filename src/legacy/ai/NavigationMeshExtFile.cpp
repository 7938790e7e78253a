// The navigation graph's file: the welded vertices, the triangles and their sides, and the search graph.
//
//     4 bytes       "NAVG"
//     int32         version, 1
//     int32         search-space kind, 0 to 3
//     int32 V       vertices, then V x 3 float32
//     int32 T       triangles, then T x (int32 nodeID, a, b, c)               nodeIDs distinct, corners below V
//     int32         inner sides, then each (int32 edgeID, startIndex, endIndex)
//     int32         border sides, then each likewise                         edgeIDs distinct over both lists
//     int32         listed search nodes, then each (uint32 nodeID, 3 x float32 position)
//     int32         search nodes that only edges reach, then each likewise    nodeIDs distinct over both lists
//     int32         listed search edges, then each (uint32 nodeID of a, of b)
//     int32         search edges linked into their nodes only, then each likewise
//
// A side's edgeID is 3 x its triangle's nodeID + 0, 1 or 2 for the triangle's side a-b, b-c or c-a, along which it
// runs; an inner side's second triangle is the last, in triangle order, that has it reversed as a side of no listed
// edge of its own. The file ends after the last edge. Numbers are little-endian; positions are finite.

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/formats/MemoryStream.h"
#include "engine/math/Scalar.h"
#include "legacy/ai/NavigationMeshExt.h"
#include "storage/ApplicationStorage.h"
#include "storage/StreamHelpers.h"

#include <fmt/format.h>

#include <array>
#include <limits>
#include <map>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

using namespace Engine;
using namespace KVCommon::StreamHelpers;

namespace Brickvale {

namespace {

constexpr std::array<uint8_t, 4> kMagic{'N', 'A', 'V', 'G'};
constexpr int32_t kVersion = 1;
constexpr size_t kVertexBytes = 12;
constexpr size_t kTriangleBytes = 16;
constexpr size_t kSideBytes = 12;
constexpr size_t kSearchNodeBytes = 16;
constexpr size_t kSearchEdgeBytes = 8;
constexpr size_t kMaxTriangles = NavigationMeshExt::kMaxIndexCount / 3;

/// A count that the caps allow, `already` read before it of the same kind, and whose records the stream holds.
size_t ReadCount(Stream& stream, size_t recordBytes, size_t cap, size_t already, const char* what) {
    const int32_t count = ReadInt32(stream);
    if (count < 0 || static_cast<size_t>(count) > cap - already) {
        throw DataError(fmt::format("The navigation graph holds {} {}, more than the {} it may", count, what, cap));
    }
    if (static_cast<size_t>(count) * recordBytes > stream.Remaining()) {
        throw EndOfStreamError();
    }
    return static_cast<size_t>(count);
}

void RefuseUnless(bool condition, const char* fault) {
    if (!condition) {
        throw DataError(fmt::format("The navigation graph is damaged: {}", fault));
    }
}

std::pair<int32_t, int32_t> Corners(const NavNode& node, int32_t side) {
    const std::array<int32_t, 3> corners{node.a, node.b, node.c};
    return {corners[side], corners[(side + 1) % 3]};
}

uint64_t SideKey(int32_t start, int32_t end) {
    return static_cast<uint64_t>(static_cast<uint32_t>(start)) << 32 | static_cast<uint32_t>(end);
}

/// What a file holds, before it takes the place of the component's graph.
struct GraphRecords {
    NavigationMeshExt::SearchSpace kind = NavigationMeshExt::SearchSpace::MidPoint;
    std::vector<Vector3> vertices;
    std::vector<std::unique_ptr<NavNode>> ownedNodes;
    std::vector<std::unique_ptr<NavEdge>> ownedEdges;
    std::vector<std::unique_ptr<SearchSpaceNode>> ownedSearchNodes;
    std::vector<std::unique_ptr<SearchSpaceEdge>> ownedSearchEdges;
    std::vector<NavNode*> nodes;
    std::vector<NavEdge*> inner;
    std::vector<NavEdge*> border;
    std::vector<SearchSpaceNode*> searchNodes;
    std::vector<SearchSpaceEdge*> searchGraph;
};

class GraphReader {
public:
    explicit GraphReader(Stream& stream) : mStream(stream) {}

    GraphRecords Read() {
        ReadHeader();
        ReadVertices();
        ReadTriangles();
        ReadSides(mGraph.inner);
        ReadSides(mGraph.border);
        LinkSides();
        mGraph.searchNodes = ReadSearchNodes();
        ReadSearchNodes();
        mGraph.searchGraph = ReadSearchEdges();
        ReadSearchEdges();
        RefuseUnless(mStream.Position() == mStream.Length(), "bytes follow its last edge");
        return std::move(mGraph);
    }

private:
    void ReadHeader() {
        std::array<uint8_t, 4> magic{};
        mStream.ReadExactly(magic);
        RefuseUnless(magic == kMagic, "it does not start as one");
        RefuseUnless(ReadInt32(mStream) == kVersion, "it has another version");
        const int32_t kind = ReadInt32(mStream);
        RefuseUnless(kind >= 0 && kind <= static_cast<int32_t>(NavigationMeshExt::SearchSpace::NodeSubSampling),
                     "its search-space kind is unknown");
        mGraph.kind = static_cast<NavigationMeshExt::SearchSpace>(kind);
    }

    void ReadVertices() {
        const size_t count = ReadCount(mStream, kVertexBytes, NavigationMeshExt::kMaxIndexCount, 0, "vertices");
        mGraph.vertices.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            const Vector3 vertex = ReadVector3(mStream);
            RefuseUnless(IsFinite(vertex), "a vertex lies nowhere");
            mGraph.vertices.push_back(vertex);
        }
    }

    bool IsVertex(int32_t index) const { return index >= 0 && static_cast<size_t>(index) < mGraph.vertices.size(); }

    void ReadTriangles() {
        const size_t count = ReadCount(mStream, kTriangleBytes, kMaxTriangles, 0, "triangles");
        for (size_t i = 0; i < count; ++i) {
            NavNode* node = mGraph.ownedNodes.emplace_back(std::make_unique<NavNode>(NavNode::Read(mStream))).get();
            RefuseUnless(node->nodeID >= 0 && node->nodeID < static_cast<int32_t>(kMaxTriangles),
                         "a triangle's number is out of range");
            RefuseUnless(IsVertex(node->a) && IsVertex(node->b) && IsVertex(node->c),
                         "a triangle's corner is no vertex");
            RefuseUnless(mNodeById.emplace(node->nodeID, node).second, "two triangles have one number");
            mGraph.nodes.push_back(node);
        }
    }

    /// Each side is joined to the triangle that made it, along whose side it must run.
    void ReadSides(std::vector<NavEdge*>& list) {
        const size_t count =
            ReadCount(mStream, kSideBytes, NavigationMeshExt::kMaxIndexCount, mEdgeById.size(), "triangle sides");
        for (size_t i = 0; i < count; ++i) {
            NavEdge* edge = mGraph.ownedEdges.emplace_back(std::make_unique<NavEdge>(NavEdge::Read(mStream))).get();
            RefuseUnless(edge->edgeID >= 0, "a side's number is out of range");
            const auto maker = mNodeById.find(edge->edgeID / 3);
            RefuseUnless(maker != mNodeById.end(), "a side belongs to no triangle");
            RefuseUnless(Corners(*maker->second, edge->edgeID % 3) == std::pair(edge->startIndex, edge->endIndex),
                         "a side does not run along its triangle");
            RefuseUnless(mEdgeById.emplace(edge->edgeID, edge).second, "two sides have one number");
            edge->connectedNodes[0] = maker->second;
            maker->second->edges[edge->edgeID % 3] = edge;
            list.push_back(edge);
        }
    }

    /// Gives each inner side its second triangle, and every triangle's side that no list holds an edge of its own,
    /// as a build leaves the side whose place a later one of the same direction took.
    void LinkSides() {
        std::unordered_map<uint64_t, NavEdge*> innerBySide;
        for (NavEdge* edge : mGraph.inner) {
            innerBySide.emplace(SideKey(edge->startIndex, edge->endIndex), edge);
        }
        std::map<int32_t, NavNode*> inOrder(mNodeById.begin(), mNodeById.end());
        for (const auto& [id, node] : inOrder) {
            for (int32_t side = 0; side < 3; ++side) {
                if (node->edges[side] != nullptr) {
                    continue;
                }
                const auto [start, end] = Corners(*node, side);
                if (const auto found = innerBySide.find(SideKey(end, start)); found != innerBySide.end()) {
                    found->second->connectedNodes[1] = node;
                    node->edges[side] = found->second;
                    continue;
                }
                NavEdge* own =
                    mGraph.ownedEdges.emplace_back(std::make_unique<NavEdge>(3 * id + side, start, end)).get();
                own->connectedNodes[0] = node;
                node->edges[side] = own;
            }
        }
        for (const NavEdge* edge : mGraph.inner) {
            RefuseUnless(edge->connectedNodes[1] != nullptr, "an inner side has no second triangle");
        }
    }

    std::vector<SearchSpaceNode*> ReadSearchNodes() {
        const size_t count = ReadCount(mStream, kSearchNodeBytes, NavigationMeshExt::kMaxSearchNodes,
                                       mGraph.ownedSearchNodes.size(), "search nodes");
        std::vector<SearchSpaceNode*> nodes;
        for (size_t i = 0; i < count; ++i) {
            const size_t known = mSearchNodeById.size();
            SearchSpaceNode* node =
                mGraph.ownedSearchNodes.emplace_back(SearchSpaceNode::Read(mStream, mSearchNodeById)).get();
            RefuseUnless(mSearchNodeById.size() > known, "two search nodes have one number");
            RefuseUnless(IsFinite(node->pos), "a search node lies nowhere");
            nodes.push_back(node);
        }
        return nodes;
    }

    std::vector<SearchSpaceEdge*> ReadSearchEdges() {
        const size_t count = ReadCount(mStream, kSearchEdgeBytes, NavigationMeshExt::kMaxSearchEdges,
                                       mGraph.ownedSearchEdges.size(), "search edges");
        std::vector<SearchSpaceEdge*> edges;
        for (size_t i = 0; i < count; ++i) {
            edges.push_back(
                mGraph.ownedSearchEdges.emplace_back(SearchSpaceEdge::Read(mStream, mSearchNodeById)).get());
        }
        return edges;
    }

    Stream& mStream;
    GraphRecords mGraph;
    std::unordered_map<int32_t, NavNode*> mNodeById;
    std::unordered_map<int32_t, NavEdge*> mEdgeById;
    std::unordered_map<uint32_t, SearchSpaceNode*> mSearchNodeById;
};

void WriteCount(Stream& stream, size_t count) {
    WriteInt32(stream, static_cast<int32_t>(count));
}

template <class Record>
void WriteRecords(Stream& stream, const std::vector<Record*>& records) {
    WriteCount(stream, records.size());
    for (const Record* record : records) {
        record->Save(stream);
    }
}

/// Those of `owned` that `listed` does not hold, in the order they were made.
template <class Record>
std::vector<Record*> Unlisted(const std::vector<std::unique_ptr<Record>>& owned, const std::vector<Record*>& listed) {
    const std::unordered_set<const Record*> inList(listed.begin(), listed.end());
    std::vector<Record*> rest;
    for (const auto& record : owned) {
        if (!inList.contains(record.get())) {
            rest.push_back(record.get());
        }
    }
    return rest;
}

void CheckCap(size_t count, size_t cap, const char* what) {
    if (count > cap) {
        throw std::length_error(
            fmt::format("The navigation graph has {} {}, more than a file holds ({})", count, what, cap));
    }
}

} // namespace

std::string NavigationMeshExt::SavedPath() const {
    return KVCommon::ApplicationStorage::PersistentDataPath() + KVCommon::ApplicationStorage::kPathDelimiter + fileName;
}

void NavigationMeshExt::Save() const {
    if (fileName.empty()) {
        return;
    }
    Log::Info("Save Navmesh to : {}", SavedPath());
    MemoryStream content;
    WriteGraph(content);
    KVCommon::ApplicationStorage::WriteAllBytes(SavedPath(), content.Data());
}

void NavigationMeshExt::LoadSaved() {
    MemoryStream content(KVCommon::ApplicationStorage::ReadAllBytes(SavedPath()));
    ReadGraph(content);
}

void NavigationMeshExt::WriteGraph(Stream& stream) const {
    const std::vector<SearchSpaceNode*> unlistedNodes = Unlisted(mOwnedSearchNodes, mSearchSpaceNodes);
    const std::vector<SearchSpaceEdge*> unlistedEdges = Unlisted(mOwnedSearchEdges, mSearchSpaceGraph);
    CheckCap(mNavVertices.size(), kMaxIndexCount, "vertices");
    CheckCap(mNavNodes.size(), kMaxTriangles, "triangles");
    CheckCap(mNavEdgesConnected.size() + mNavEdgesBorder.size(), kMaxIndexCount, "triangle sides");
    CheckCap(mSearchSpaceNodes.size() + unlistedNodes.size(), kMaxSearchNodes, "search nodes");
    CheckCap(mSearchSpaceGraph.size() + unlistedEdges.size(), kMaxSearchEdges, "search edges");

    stream.Write(kMagic);
    WriteInt32(stream, kVersion);
    WriteInt32(stream, static_cast<int32_t>(searchSpaceType));
    WriteCount(stream, mNavVertices.size());
    for (const Vector3& vertex : mNavVertices) {
        WriteVector3(stream, vertex);
    }
    WriteRecords(stream, mNavNodes);
    WriteRecords(stream, mNavEdgesConnected);
    WriteRecords(stream, mNavEdgesBorder);
    WriteRecords(stream, mSearchSpaceNodes);
    WriteRecords(stream, unlistedNodes);
    WriteRecords(stream, mSearchSpaceGraph);
    WriteRecords(stream, unlistedEdges);
}

void NavigationMeshExt::ReadGraph(Stream& stream) {
    GraphRecords graph = GraphReader(stream).Read();
    Clear();
    searchSpaceType = graph.kind;
    mNavVertices = std::move(graph.vertices);
    mOwnedNavNodes = std::move(graph.ownedNodes);
    mOwnedNavEdges = std::move(graph.ownedEdges);
    mOwnedSearchNodes = std::move(graph.ownedSearchNodes);
    mOwnedSearchEdges = std::move(graph.ownedSearchEdges);
    mNavNodes = std::move(graph.nodes);
    mNavEdgesConnected = std::move(graph.inner);
    mNavEdgesBorder = std::move(graph.border);
    mSearchSpaceNodes = std::move(graph.searchNodes);
    mSearchSpaceGraph = std::move(graph.searchGraph);
    mBoundingBoxMin = Vector3::One() * std::numeric_limits<float>::max();
    mBoundingBoxMax = Vector3::One() * std::numeric_limits<float>::lowest();
    MeasureBorder();
}

} // namespace Brickvale
