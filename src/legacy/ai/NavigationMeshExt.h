#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "legacy/ai/NavNode.h"
#include "legacy/ai/SearchSpaceNode.h"

#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine {
class Mesh;
class NavigationMesh;
class Node;
class Stream;
} // namespace Engine

namespace KVCommon {
class Gizmos;
}

namespace Brickvale {

/// Turns the scene's navigation mesh, or any triangle mesh, into a graph for path planning: welded vertices, one node
/// a triangle, sides shared between neighbours, what the seed cannot reach left out, and a search graph of the kind
/// that `searchSpaceType` names. It builds itself when enabled, if it has a `fileName`; `Save` keeps the built graph in
/// that file of the data folder, and `LoadSaved` takes it back from there. Main thread only.
class NavigationMeshExt final : public Engine::Component {
public:
    enum class SearchSpace : int32_t { MidPoint = 0, MidEdge = 1, RegularGrid = 2, NodeSubSampling = 3 };

    /// Indices beyond this cannot be told apart by the sides' hashes.
    static constexpr size_t kMaxIndexCount = 131072;
    /// The most search nodes and search edges of a graph file, linked or not.
    static constexpr size_t kMaxSearchNodes = 262144;
    static constexpr size_t kMaxSearchEdges = 524288;

    SearchSpace searchSpaceType = SearchSpace::MidPoint;
    std::vector<Engine::Vector3> mNavVertices;
    std::vector<NavNode*> mNavNodes;
    std::vector<NavEdge*> mNavEdgesConnected;
    std::vector<NavEdge*> mNavEdgesBorder;
    std::vector<SearchSpaceNode*> mSearchSpaceNodes;
    std::vector<SearchSpaceEdge*> mSearchSpaceGraph;
    /// Grid spacing of the sampled kinds, in blocks.
    float subSampleFactor = 0.5f;
    /// Vertices closer than this become one.
    float vertexSnapSize = 0.01f;
    /// Where reachability starts; the world's origin when unset.
    Engine::Ref<Engine::Node> seedTransform;
    bool removeUnreachable = true;
    Engine::Vector3 mBoundingBoxMin;
    Engine::Vector3 mBoundingBoxMax;
    /// Must be set for the graph to be built. The graph file's name in the data folder.
    std::string fileName;
    bool showNavMesh = false;
    /// Draws the graph every frame in the window's debug lines.
    bool showDebugAlways = false;
    /// The navigation mesh to build from; the scene's first one when unset.
    Engine::Ref<Engine::NavigationMesh> navigationMesh;

    NavigationMeshExt() = default;
    NavigationMeshExt(const NavigationMeshExt&) = delete;

    void Load();
    void Clear();
    /// From the given mesh's triangles, or from the navigation mesh's without one. Throws `std::length_error`, having
    /// only welded the vertices, for more than `kMaxIndexCount` indices.
    void Build(const Engine::Mesh* sourceNavMesh = nullptr);
    void Build(std::span<const Engine::Vector3> vertices, std::vector<int32_t> indices);
    /// Writes the graph to `SavedPath`, replacing the file whole; nothing without a `fileName`. Throws
    /// `std::length_error` for a graph beyond the file's caps, and `Engine::SystemError` when the file cannot be
    /// written.
    void Save() const;
    /// Replaces the graph with the one in `SavedPath`. A file that is refused, with `Engine::DataError`, or cannot be
    /// read, with `Engine::SystemError`, leaves the graph and the file as they were.
    void LoadSaved();
    std::string SavedPath() const;
    /// The graph file's layout is given at the top of NavigationMeshExtFile.cpp. Throws `std::length_error` for a
    /// graph beyond its caps, having written nothing.
    void WriteGraph(Engine::Stream& stream) const;
    /// Reads the whole rest of the stream. Throws `Engine::DataError` for anything but a graph file within the caps,
    /// and then leaves the graph as it was.
    void ReadGraph(Engine::Stream& stream);

    int VertexCount() const { return static_cast<int>(mNavVertices.size()); }
    int NodeCount() const { return static_cast<int>(mNavNodes.size()); }
    int EdgeCount() const { return static_cast<int>(mNavEdgesConnected.size()); }
    int EdgeBorderCount() const { return static_cast<int>(mNavEdgesBorder.size()); }
    int SearchSpaceNodeCount() const { return static_cast<int>(mSearchSpaceNodes.size()); }
    int SearchSpaceEdgeCount() const { return static_cast<int>(mSearchSpaceGraph.size()); }
    const std::vector<SearchSpaceNode*>& SearchSpaceNodes() const { return mSearchSpaceNodes; }

    /// The nearest search node, the first of equals; none in an empty graph, with the largest float's root as the
    /// distance.
    SearchSpaceNode* FindNearestNode(Engine::Vector3 pos, float& distance) const;
    SearchSpaceNode* FindNearestNode(Engine::Vector3 pos) const;

    void CreateMidNodeSearchSpace();
    void CreateMidEdgeSearchSpace();
    void CreateRegularGridSearchSpace();
    void CreateNodeSubSamplingSearchSpace();

    void ShowDebugGizmos(KVCommon::Gizmos& gizmos) const;

    /// Each component to the nearest multiple of `snapFactor`, halves to the even multiple.
    static void SnapVector(Engine::Vector3& vector, float snapFactor);
    /// Both sides of the triangle, and behind the ray's origin too. The outputs start as 0, -1 and -1.
    static bool RayIntersectTriangle(Engine::Vector3 rayPosition, Engine::Vector3 rayDirection, Engine::Vector3 tri0,
                                     Engine::Vector3 tri1, Engine::Vector3 tri2, float& pickDistance,
                                     float& barycentricU, float& barycentricV);
    /// In the x-z plane.
    static bool IsPointInClockwiseTriangle2D(Engine::Vector3 p, Engine::Vector3 p0, Engine::Vector3 p1,
                                             Engine::Vector3 p2, float& s, float& t);

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    NavNode* MakeNode();
    NavEdge* MakeEdge(int32_t edgeID, int32_t startIndex, int32_t endIndex);
    SearchSpaceNode* MakeSearchNode(Engine::Vector3 pos, const NavNode* navNode);
    SearchSpaceEdge* MakeSearchEdge(SearchSpaceNode* a, SearchSpaceNode* b);

    /// Returns the indices rewritten to the compact vertex numbers.
    std::vector<int32_t> Weld(std::span<const Engine::Vector3> vertices, std::vector<int32_t> indices);
    void MakeTriangles(std::span<const int32_t> indices);
    void RemoveUnreachable();
    void MeasureBorder();
    void CreateSearchSpace();

    Engine::Vector3 Centroid(const NavNode& node) const;
    /// The search nodes at the centroids of triangles that share a side, joined across each shared side.
    void CreateCentroidGraph();
    /// The snapped corners of the box around a centroid node's triangle.
    void SnappedBox(const SearchSpaceNode& centroid, Engine::Vector3& min, Engine::Vector3& max) const;
    /// Where a downward ray from `from` meets the node's triangle.
    bool DropOnto(const NavNode& node, Engine::Vector3 from, Engine::Vector3& hit) const;
    /// Grid nodes on each centroid node's triangle, each with that centroid node as its owner.
    std::vector<SearchSpaceNode*>
    SampleGrid(std::unordered_map<const SearchSpaceNode*, const SearchSpaceNode*>& owners);
    /// Joins near grid nodes of one owner, or that the navigation mesh lets one walk between.
    std::vector<SearchSpaceEdge*>
    ConnectGrid(const std::vector<SearchSpaceNode*>& grid,
                const std::unordered_map<const SearchSpaceNode*, const SearchSpaceNode*>& owners);
    bool NavigationConnects(const SearchSpaceNode& i, const SearchSpaceNode& j, float reach) const;
    Engine::NavigationMesh* SceneNavigationMesh() const;

    std::vector<std::unique_ptr<NavNode>> mOwnedNavNodes;
    std::vector<std::unique_ptr<NavEdge>> mOwnedNavEdges;
    std::vector<std::unique_ptr<SearchSpaceNode>> mOwnedSearchNodes;
    std::vector<std::unique_ptr<SearchSpaceEdge>> mOwnedSearchEdges;
};

} // namespace Brickvale
