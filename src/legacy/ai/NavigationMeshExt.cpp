/*
 * Builds a path-planning graph from a triangle mesh: it checks the indices, welds near vertices,
 * makes triangles that share their sides, drops what the seed cannot reach, measures the border
 * and last makes the search graph of the chosen kind. The steps hand their results on through the
 * member lists, so their order is fixed. Those lists hold plain pointers, while the owned vectors
 * keep the objects alive until `Clear`. Enabling the component starts a build through `Load`, and
 * the debug drawing only reads the result.
 */
#include "legacy/ai/NavigationMeshExt.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/physics/NavigationMesh.h"
#include "engine/render/Mesh.h"
#include "foundation/Gizmos.h"
#include "foundation/graphics/DebugGizmos.h"

#include <deque>
#include <limits>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

using namespace Engine;

namespace Brickvale {

void NavigationMeshExt::OnEnable() {
    Log::Info("NavigationMeshExt enabled on {}", GetNode().name);
    Load();
}

void NavigationMeshExt::OnUpdate() {
    if (showDebugAlways) {
        KVCommon::DebugGizmos gizmos;
        ShowDebugGizmos(gizmos);
    }
}

// Reads no file: `fileName` only decides whether a build takes place. Without one it returns
// before `Clear`, so an earlier graph stays.
void NavigationMeshExt::Load() {
    if (fileName.empty()) {
        Log::Error("No Filename specified to load Navmesh");
        return;
    }
    Clear();
    Build();
}

// Destroys the objects along with the lists, so a pointer taken from one of the lists dangles
// afterwards. Settings and bounding box keep their values.
void NavigationMeshExt::Clear() {
    mNavVertices.clear();
    mNavNodes.clear();
    mNavEdgesConnected.clear();
    mNavEdgesBorder.clear();
    mSearchSpaceNodes.clear();
    mSearchSpaceGraph.clear();
    mOwnedNavNodes.clear();
    mOwnedNavEdges.clear();
    mOwnedSearchNodes.clear();
    mOwnedSearchEdges.clear();
}

NavigationMesh* NavigationMeshExt::SceneNavigationMesh() const {
    if (NavigationMesh* mesh = navigationMesh) {
        return mesh;
    }
    return GetScene().FindComponent<NavigationMesh>();
}

void NavigationMeshExt::Build(const Mesh* sourceNavMesh) {
    if (sourceNavMesh != nullptr) {
        const std::vector<uint32_t> indices = sourceNavMesh->AllIndices();
        // An index above the int32 range turns negative here, and the range check of the other
        // `Build` then refuses it.
        Build(sourceNavMesh->Positions(), {indices.begin(), indices.end()});
        return;
    }
    const NavigationMesh* mesh = SceneNavigationMesh();
    if (mesh == nullptr) {
        // An empty build still removes the old graph and resets the bounding box.
        Build({}, {});
        return;
    }
    Build(mesh->Triangulate().vertices, mesh->Triangulate().indices);
}

void NavigationMeshExt::Build(std::span<const Vector3> vertices, std::vector<int32_t> indices) {
    // What an earlier build made would otherwise be joined to this one's.
    Clear();
    SearchSpaceNode::gnodeID = 0;
    // The box starts inside out, so that the first border vertex sets both corners. `lowest()` is
    // the most negative float; `min()` would be the smallest positive one.
    mBoundingBoxMin = Vector3::One() * std::numeric_limits<float>::max();
    mBoundingBoxMax = Vector3::One() * std::numeric_limits<float>::lowest();
    // Must come before `Weld`, which uses the indices as subscripts unchecked. The old graph is
    // already gone when this throws.
    for (const int32_t index : indices) {
        if (index < 0 || static_cast<size_t>(index) >= vertices.size()) {
            throw std::invalid_argument("Navigation mesh index lies outside its vertices");
        }
    }
    // A part triangle at the end would be read beyond the list.
    indices.resize(indices.size() - indices.size() % 3);

    indices = Weld(vertices, std::move(indices));
    if (indices.size() > kMaxIndexCount) {
        throw std::length_error(fmt::format("Hash function doesn't support more then {} edges", kMaxIndexCount));
    }
    Log::Info("Navmesh has {} indeces or {} triangles  and {} unique vertices", indices.size(), indices.size() / 3,
              mNavVertices.size());
    MakeTriangles(indices);
    if (removeUnreachable) {
        RemoveUnreachable();
    }
    MeasureBorder();
    Log::Info("Borders : {}  Adjacent EdgeCount : {}", mNavEdgesBorder.size(), mNavEdgesConnected.size());
    Log::Info("Starting Retriangulation");
    CreateSearchSpace();
}

// Maps each vertex to the first retained one within `vertexSnapSize`, or retains it. Only retained
// vertices are compared, so welding does not chain: with 0.01 and x at 0, 0.008 and 0.016, the
// second joins the first, but the third is 0.016 from it and stays. `image` is then 0, 0, 2 and
// the compact numbers are 0, 0, 1. The time grows with vertices times retained vertices.
std::vector<int32_t> NavigationMeshExt::Weld(std::span<const Vector3> vertices, std::vector<int32_t> indices) {
    std::vector<int32_t> retained;
    std::vector<int32_t> image(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        image[i] = static_cast<int32_t>(i);
        bool welded = false;
        for (const int32_t j : retained) {
            if (Distance(vertices[i], vertices[j]) < vertexSnapSize) {
                image[i] = j;
                welded = true;
                break;
            }
        }
        if (!welded) {
            retained.push_back(static_cast<int32_t>(i));
        }
    }
    Log::Info("Original : {} Vertices -  Optimized : {}   ->   {} Indices remapped", vertices.size(), retained.size(),
              vertices.size() - retained.size());

    // Images are vertices that were retained, which come in ascending order.
    std::vector<int32_t> compact(vertices.size(), -1);
    mNavVertices.clear();
    for (const int32_t kept : image) {
        // -1 marks a retained vertex without a compact number, so the repeats in `image` add it
        // only once.
        if (compact[kept] < 0) {
            compact[kept] = static_cast<int32_t>(mNavVertices.size());
            mNavVertices.push_back(vertices[kept]);
        }
    }
    for (int32_t& index : indices) {
        index = compact[image[index]];
    }
    return indices;
}

// Each object has its own allocation, so the pointers handed out stay valid while the owning
// vector grows.
NavNode* NavigationMeshExt::MakeNode() {
    return mOwnedNavNodes.emplace_back(std::make_unique<NavNode>()).get();
}

NavEdge* NavigationMeshExt::MakeEdge(int32_t edgeID, int32_t startIndex, int32_t endIndex) {
    return mOwnedNavEdges.emplace_back(std::make_unique<NavEdge>(edgeID, startIndex, endIndex)).get();
}

// Joins triangles where one runs a side in the opposite direction to the other, as neighbours of
// the same winding do. For (0, 1, 2) and (2, 1, 3), side 2-1 of the second finds side 1-2 of the
// first: side 1 becomes the shared one, and sides 0, 2, 4 and 5 are border.
void NavigationMeshExt::MakeTriangles(std::span<const int32_t> indices) {
    // Sides by their start and end, in the order in which those were first entered; a later side with the same ends
    // takes the earlier one's place. Not by `hash`, which folds the indices into 16 bits each and so would join
    // sides of vertices above 65535 that have nothing to do with each other.
    const auto key = [](int32_t start, int32_t end) {
        return static_cast<uint64_t>(static_cast<uint32_t>(start)) << 32 | static_cast<uint32_t>(end);
    };
    std::unordered_map<uint64_t, size_t> slotByHash;
    std::vector<NavEdge*> sides;
    for (int32_t t = 0; static_cast<size_t>(3 * t + 2) < indices.size(); ++t) {
        NavNode* node = MakeNode();
        *node = {.nodeID = t, .a = indices[3 * t], .b = indices[3 * t + 1], .c = indices[3 * t + 2]};
        node->edges = {MakeEdge(3 * t, node->a, node->b), MakeEdge(3 * t + 1, node->b, node->c),
                       MakeEdge(3 * t + 2, node->c, node->a)};
        for (NavEdge* side : node->edges) {
            side->connectedNodes[0] = node;
        }
        mNavNodes.push_back(node);

        // By reference, because a shared side replaces the triangle's own in `edges`. The replaced
        // side stays owned but gets into no list, and the shared one runs backwards as seen from
        // this triangle.
        for (NavEdge*& side : node->edges) {
            const uint64_t reversed = key(side->endIndex, side->startIndex);
            if (const auto found = slotByHash.find(reversed); found != slotByHash.end()) {
                NavEdge* shared = sides[found->second];
                shared->connectedNodes[1] = node;
                side = shared;
            } else if (const auto [slot, added] =
                           slotByHash.try_emplace(key(side->startIndex, side->endIndex), sides.size());
                       added) {
                sides.push_back(side);
            } else {
                // Reuses the slot, so `sides` keeps one entry for each direction. The earlier side
                // remains in its own triangle's `edges`.
                sides[slot->second] = side;
            }
        }
    }
    // Sorted only now, since a later triangle may still turn a border side into a shared one.
    for (NavEdge* side : sides) {
        (side->connectedNodes[1] != nullptr ? mNavEdgesConnected : mNavEdgesBorder).push_back(side);
    }
}

Vector3 NavigationMeshExt::Centroid(const NavNode& node) const {
    return (mNavVertices[node.a] + mNavVertices[node.b] + mNavVertices[node.c]) / 3.0f;
}

// Floods breadth-first over shared sides, from the triangle whose centroid is nearest the seed,
// and rebuilds the three lists in the order of the visit. Triangles left out remain owned until
// `Clear`, and `mNavVertices` is not trimmed.
void NavigationMeshExt::RemoveUnreachable() {
    std::vector<NavEdge*> inner;
    std::vector<NavEdge*> border;
    std::vector<NavNode*> nodes;
    if (!mNavNodes.empty()) {
        const Vector3 seed = seedTransform ? seedTransform->Position() : Vector3();
        const NavNode* start = mNavNodes.front();
        float nearest = std::numeric_limits<float>::max();
        for (const NavNode* node : mNavNodes) {
            const float distance = LengthSquared(Centroid(*node) - seed);
            // Strictly less, so the first of equally near triangles wins.
            if (distance < nearest) {
                nearest = distance;
                start = node;
            }
        }

        std::deque<NavEdge*> open(start->edges.begin(), start->edges.end());
        // A side is marked when it is queued, not when it is taken out, so it enters the queue and
        // the new lists once.
        std::unordered_set<const NavEdge*> seen(open.begin(), open.end());
        std::unordered_set<const NavNode*> kept;
        while (!open.empty()) {
            NavEdge* edge = open.front();
            for (NavNode* node : edge->connectedNodes) {
                if (node == nullptr) {
                    continue;
                }
                for (NavEdge* side : node->edges) {
                    if (seen.insert(side).second) {
                        open.push_back(side);
                    }
                }
                // Both triangles of a shared side lead here, and a triangle comes up again for its
                // other sides; `kept` lists it once.
                if (kept.insert(node).second) {
                    nodes.push_back(node);
                }
            }
            (edge->connectedNodes[1] != nullptr ? inner : border).push_back(edge);
            open.pop_front();
        }
    }
    mNavEdgesConnected = std::move(inner);
    mNavEdgesBorder = std::move(border);
    mNavNodes = std::move(nodes);
}

// Only widens the box, so the caller must have reset it. Running after `RemoveUnreachable` keeps
// dropped triangles out of it. A mesh without border sides leaves the box inside out.
void NavigationMeshExt::MeasureBorder() {
    for (const NavEdge* edge : mNavEdgesBorder) {
        for (const int32_t index : {edge->startIndex, edge->endIndex}) {
            mBoundingBoxMin = Min(mBoundingBoxMin, mNavVertices[index]);
            mBoundingBoxMax = Max(mBoundingBoxMax, mNavVertices[index]);
        }
    }
}

void NavigationMeshExt::CreateSearchSpace() {
    switch (searchSpaceType) {
    case SearchSpace::MidEdge:
        CreateMidEdgeSearchSpace();
        break;
    case SearchSpace::RegularGrid:
        CreateRegularGridSearchSpace();
        break;
    case SearchSpace::NodeSubSampling:
        CreateNodeSubSamplingSearchSpace();
        break;
    // Takes `MidPoint` and also a value outside the enumeration.
    default:
        CreateMidNodeSearchSpace();
        break;
    }
}

void NavigationMeshExt::ShowDebugGizmos(KVCommon::Gizmos& gizmos) const {
    // Lifts the search graph slightly, so that it does not coincide with the surface it lies on.
    constexpr Vector3 kRaised(0, 0.05f, 0);
    if (showNavMesh) {
        const Vector3 center = (mBoundingBoxMin + mBoundingBoxMax) * 0.5f;
        // The added one makes the drawn box half a block larger on every side: 0 to 10 is drawn
        // from -0.5 to 10.5.
        const Vector3 half = (mBoundingBoxMax - mBoundingBoxMin + Vector3::One()) * 0.5f;
        gizmos.WireCube(center - half, center + half, Color::White());
        for (const NavEdge* edge : mNavEdgesConnected) {
            gizmos.Line(mNavVertices[edge->startIndex], mNavVertices[edge->endIndex], Color::Blue());
        }
        for (const NavEdge* edge : mNavEdgesBorder) {
            gizmos.Line(mNavVertices[edge->startIndex], mNavVertices[edge->endIndex], Color::Red());
        }
    }
    // A cube is a tenth of the grid spacing wide: 0.05 at a factor of 0.5, so 0.025 each way from
    // its centre. The search graph is drawn whether or not `showNavMesh` is set.
    const Vector3 halfCube = Vector3::One() * (subSampleFactor * 0.1f * 0.5f);
    for (const SearchSpaceNode* node : mSearchSpaceNodes) {
        gizmos.WireCube(node->pos + kRaised - halfCube, node->pos + kRaised + halfCube, Color::Green());
    }
    const Color grey(0.5f, 0.5f, 0.5f, 1);
    for (const SearchSpaceEdge* edge : mSearchSpaceGraph) {
        gizmos.Line(edge->a->pos + kRaised, edge->b->pos + kRaised, grey);
    }
}

} // namespace Brickvale
