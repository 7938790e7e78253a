// The search graphs that a navigation-mesh graph derives from its triangles, and the nearest-node query.

#include "engine/core/Log.h"
#include "engine/math/Scalar.h"
#include "engine/physics/NavigationMesh.h"
#include "legacy/ai/NavigationMeshExt.h"
#include "world/materials/BlockBase.h"

#include <cmath>
#include <limits>
#include <unordered_map>

using namespace Engine;

namespace Brickvale {

namespace {

// Length 1, so the ray's pick distance is a plain height that DropOnto can subtract from the
// starting y.
constexpr Vector3 kDown(0, -1, 0);
/// Grid nodes are joined up to sqrt of this times the spacing squared apart.
constexpr float kGridReachFactor = 2.95f;
/// How far from a grid node the navigation mesh is looked for before a ray between two nodes.
constexpr float kSampleReach = 1;

} // namespace

// The component's list owns the node through a unique_ptr, so the returned pointer stays valid
// when that list grows. A node that leaves mSearchSpaceNodes still lives here, which the builders
// below rely on.
SearchSpaceNode* NavigationMeshExt::MakeSearchNode(Vector3 pos, const NavNode* navNode) {
    SearchSpaceNode* node = mOwnedSearchNodes.emplace_back(std::make_unique<SearchSpaceNode>(pos)).get();
    node->navNode = navNode;
    return node;
}

// Constructing the edge already enters it in the `edges` of both nodes. A caller that ignores the
// result has still joined them; the returned pointer is only needed for mSearchSpaceGraph.
SearchSpaceEdge* NavigationMeshExt::MakeSearchEdge(SearchSpaceNode* a, SearchSpaceNode* b) {
    return mOwnedSearchEdges.emplace_back(std::make_unique<SearchSpaceEdge>(a, b)).get();
}

// Rounds to the nearest multiple, not down: with a factor of 0.5, 1.3 becomes 2.6 steps, then 3,
// then 1.5. The factor must not be 0, since it divides.
void NavigationMeshExt::SnapVector(Vector3& vector, float snapFactor) {
    for (int axis = 0; axis < 3; ++axis) {
        vector[axis] = Round(vector[axis] / snapFactor) * snapFactor;
    }
}

// After a miss the distance is 0 and both barycentrics are -1, which no point inside a triangle
// can have, so callers never see leftovers from the ray test.
bool NavigationMeshExt::RayIntersectTriangle(Vector3 rayPosition, Vector3 rayDirection, Vector3 tri0, Vector3 tri1,
                                             Vector3 tri2, float& pickDistance, float& barycentricU,
                                             float& barycentricV) {
    const bool hit = BlockBase::RayIntersectTriangle(rayPosition, rayDirection, tri0, tri1, tri2, pickDistance,
                                                     barycentricU, barycentricV);
    if (!hit) {
        pickDistance = 0;
        barycentricU = barycentricV = -1;
    }
    return hit;
}

// Looks at x and z only. `s` and `t` come back scaled by twice the area, not as fractions. For
// corners (0,0), (4,0), (0,4) in x and z, doubleArea is 16: the point (1,1) gives s = t = 4 and is
// inside, while (3,3) gives 12 + 12 = 24 and is outside. Points on a side count as inside. Listing
// the corners the other way round makes doubleArea negative, so nothing passes.
bool NavigationMeshExt::IsPointInClockwiseTriangle2D(Vector3 p, Vector3 p0, Vector3 p1, Vector3 p2, float& s,
                                                     float& t) {
    s = p.z * (p0.x - p2.x) + p0.z * p2.x - p0.x * p2.z + p.x * (p2.z - p0.z);
    t = p.z * (p1.x - p0.x) + p0.x * p1.z - p0.z * p1.x + p.x * (p0.z - p1.z);
    const float doubleArea = p1.x * p2.z + p0.x * (p1.z - p2.z) + p0.z * (p2.x - p1.x) - p1.z * p2.x;
    return t >= 0 && s >= 0 && s + t <= doubleArea;
}

// Walks the whole node list, so the cost grows with the graph. Of equally near nodes the earliest
// in the list wins. An empty list gives null and a distance of about 1.8e19, the root of the
// largest float, so check the pointer first.
SearchSpaceNode* NavigationMeshExt::FindNearestNode(Vector3 pos, float& distance) const {
    SearchSpaceNode* nearest = nullptr;
    float nearestSquared = std::numeric_limits<float>::max();
    for (SearchSpaceNode* node : mSearchSpaceNodes) {
        const float squared = LengthSquared(node->pos - pos);
        if (squared < nearestSquared) {
            nearestSquared = squared;
            nearest = node;
        }
    }
    distance = std::sqrt(nearestSquared);
    return nearest;
}

SearchSpaceNode* NavigationMeshExt::FindNearestNode(Vector3 pos) const {
    float distance = 0;
    return FindNearestNode(pos, distance);
}

// Only triangles named by a connected side get a node; one without neighbours is absent from the
// graph. Both triangles of such a side must be set, since their centroids are read unchecked.
void NavigationMeshExt::CreateCentroidGraph() {
    std::unordered_map<const NavNode*, SearchSpaceNode*> byTriangle;
    std::vector<SearchSpaceNode*> nodes;
    const auto nodeOf = [&](const NavNode* triangle) {
        // The first sight of a triangle enters a null that is filled at once through the
        // reference; later sides find that same node. So a triangle with three neighbours becomes
        // one node with three edges, not three separate nodes.
        auto [found, added] = byTriangle.try_emplace(triangle, nullptr);
        if (added) {
            found->second = MakeSearchNode(Centroid(*triangle), triangle);
            nodes.push_back(found->second);
        }
        return found->second;
    };
    mSearchSpaceGraph.clear();
    for (const NavEdge* side : mNavEdgesConnected) {
        SearchSpaceNode* first = nodeOf(side->connectedNodes[0]);
        SearchSpaceNode* second = nodeOf(side->connectedNodes[1]);
        mSearchSpaceGraph.push_back(MakeSearchEdge(first, second));
    }
    mSearchSpaceNodes = std::move(nodes);
}

void NavigationMeshExt::CreateMidNodeSearchSpace() {
    CreateCentroidGraph();
}

// The two lists hold different things here. The graph list gets centroid-to-centroid edges whose
// end nodes are made afresh for each side and never listed, while mSearchSpaceNodes gets the side
// midpoints, which are therefore what FindNearestNode can return.
void NavigationMeshExt::CreateMidEdgeSearchSpace() {
    mSearchSpaceGraph.clear();
    for (const NavEdge* side : mNavEdgesConnected) {
        SearchSpaceNode* first = MakeSearchNode(Centroid(*side->connectedNodes[0]), nullptr);
        SearchSpaceNode* second = MakeSearchNode(Centroid(*side->connectedNodes[1]), nullptr);
        mSearchSpaceGraph.push_back(MakeSearchEdge(first, second));
    }

    mSearchSpaceNodes.clear();
    std::unordered_map<const NavEdge*, SearchSpaceNode*> midpoints;
    // Border sides are needed too: a triangle at the rim of the mesh would otherwise lack a corner
    // below and stay unjoined.
    for (const std::vector<NavEdge*>* sides : {&mNavEdgesConnected, &mNavEdgesBorder}) {
        for (const NavEdge* side : *sides) {
            const Vector3 middle = (mNavVertices[side->startIndex] + mNavVertices[side->endIndex]) * 0.5f;
            SearchSpaceNode* node = MakeSearchNode(middle, side->connectedNodes[0]);
            mSearchSpaceNodes.push_back(node);
            // Keyed by the edge's address, so triangles must refer to the very NavEdge objects
            // that these two lists hold.
            midpoints[side] = node;
        }
    }

    for (const NavNode* triangle : mNavNodes) {
        std::array<SearchSpaceNode*, 3> corners{};
        bool complete = true;
        for (int i = 0; i < 3; ++i) {
            const auto found = midpoints.find(triangle->edges[i]);
            if (found == midpoints.end()) {
                Log::Error("{} no mapping found for nav edge {}!!!", triangle->nodeID, triangle->edges[i]->edgeID);
                complete = false;
                break;
            }
            corners[i] = found->second;
        }
        if (complete) {
            // Joined into the nodes' own lists only, not into the graph's edge list.
            for (int i = 0; i < 3; ++i) {
                // Joins corners 0-1, 1-2 and 2-0. Neighbouring triangles share the midpoint of
                // their common side, so a route passes from one to the next through it.
                MakeSearchEdge(corners[i], corners[(i + 1) % 3]);
            }
        }
    }
}

// The node must have its triangle set, as those of CreateCentroidGraph do. Snapping puts the boxes
// of all triangles on one common lattice, so samples of neighbouring triangles line up.
void NavigationMeshExt::SnappedBox(const SearchSpaceNode& centroid, Vector3& min, Vector3& max) const {
    const NavNode& triangle = *centroid.navNode;
    min = Min(Min(mNavVertices[triangle.a], mNavVertices[triangle.b]), mNavVertices[triangle.c]);
    max = Max(Max(mNavVertices[triangle.a], mNavVertices[triangle.b]), mNavVertices[triangle.c]);
    SnapVector(min, subSampleFactor);
    SnapVector(max, subSampleFactor);
}

// Leaves `hit` untouched on a miss. On a hit only the height changes: from y = 5 with a distance
// of 1.5, it lands at 3.5.
bool NavigationMeshExt::DropOnto(const NavNode& node, Vector3 from, Vector3& hit) const {
    float distance = 0;
    float u = 0;
    float v = 0;
    if (!RayIntersectTriangle(from, kDown, mNavVertices[node.a], mNavVertices[node.b], mNavVertices[node.c], distance,
                              u, v)) {
        return false;
    }
    hit = {from.x, from.y - distance, from.z};
    return true;
}

void NavigationMeshExt::CreateNodeSubSamplingSearchSpace() {
    CreateCentroidGraph();
    const float f = subSampleFactor;
    std::vector<SearchSpaceNode*> samples;
    const std::vector<SearchSpaceNode*> centroids = mSearchSpaceNodes;
    for (SearchSpaceNode* centroid : centroids) {
        Vector3 min;
        Vector3 max;
        SnappedBox(*centroid, min, max);
        // A narrow triangle can snap to no width: with a spacing of 1, x from 2.1 to 2.4 becomes 2
        // to 2. It gets no samples, but its centroid stays in the graph.
        if (!(min.x < max.x)) {
            continue;
        }
        // The far end is left out, unlike in SampleGrid: from 0 to 2 in steps of 1 this visits 0
        // and 1.
        for (float x = min.x; x < max.x; x += f) {
            for (float z = min.z; z < max.z; z += f) {
                Vector3 hit;
                if (DropOnto(*centroid->navNode, {x, max.y, z}, hit)) {
                    SearchSpaceNode* sample = MakeSearchNode(hit, centroid->navNode);
                    // Samples are joined to their own centroid only, so a route between two
                    // samples runs through centroids.
                    mSearchSpaceGraph.push_back(MakeSearchEdge(centroid, sample));
                    samples.push_back(sample);
                }
            }
        }
    }
    mSearchSpaceNodes.insert(mSearchSpaceNodes.end(), samples.begin(), samples.end());
}

bool NavigationMeshExt::NavigationConnects(const SearchSpaceNode& i, const SearchSpaceNode& j, float reach) const {
    // Without a scene mesh no pair on different triangles is joined, and the grid falls apart into
    // one island for each triangle.
    const NavigationMesh* mesh = SceneNavigationMesh();
    if (mesh == nullptr) {
        return false;
    }
    // A failed sample leaves the node's own position, from which the ray is blocked unless it lies on the mesh.
    const Vector3 from = mesh->SamplePosition(i.pos, kSampleReach).position;
    const Vector3 to = mesh->SamplePosition(j.pos, kSampleReach).position;
    const NavigationMesh::RayResult ray = mesh->Raycast(from, to);
    return !ray.blocked && ray.distance < reach;
}

void NavigationMeshExt::CreateRegularGridSearchSpace() {
    CreateCentroidGraph();
    std::unordered_map<const SearchSpaceNode*, const SearchSpaceNode*> owners;
    // Must come before mSearchSpaceNodes is replaced, because SampleGrid walks the centroids in
    // that list. The owners map may go on pointing at them afterwards, as the component still owns
    // them.
    std::vector<SearchSpaceNode*> grid = SampleGrid(owners);
    mSearchSpaceNodes = grid;
    // The centroid edges leave the list, but stay joined to their nodes.
    mSearchSpaceGraph = ConnectGrid(grid, owners);
}

std::vector<SearchSpaceNode*>
NavigationMeshExt::SampleGrid(std::unordered_map<const SearchSpaceNode*, const SearchSpaceNode*>& owners) {
    const float f = subSampleFactor;
    std::vector<SearchSpaceNode*> grid;
    for (const SearchSpaceNode* centroid : mSearchSpaceNodes) {
        Vector3 min;
        Vector3 max;
        SnappedBox(*centroid, min, max);
        if (!(min.x <= max.x)) {
            continue;
        }
        for (float x = min.x; x <= max.x; x += f) {
            for (float z = min.z; z <= max.z; z += f) {
                Vector3 hit;
                if (DropOnto(*centroid->navNode, {x, centroid->pos.y, z}, hit)) {
                    SearchSpaceNode* node = MakeSearchNode(hit, centroid->navNode);
                    owners[node] = centroid;
                    grid.push_back(node);
                }
            }
        }
    }
    return grid;
}

std::vector<SearchSpaceEdge*>
NavigationMeshExt::ConnectGrid(const std::vector<SearchSpaceNode*>& grid,
                               const std::unordered_map<const SearchSpaceNode*, const SearchSpaceNode*>& owners) {
    // With a spacing of 2 this is 11.8. Diagonal neighbours, 8 apart when squared in x and z,
    // pass; nodes two steps apart, at 16, do not.
    const float reach = subSampleFactor * subSampleFactor * kGridReachFactor;
    std::vector<SearchSpaceEdge*> edges;
    // Starting j after i visits each pair once, but the work still grows with the square of the
    // grid size.
    for (size_t i = 0; i < grid.size(); ++i) {
        for (size_t j = i + 1; j < grid.size(); ++j) {
            const Vector3 d = grid[j]->pos - grid[i]->pos;
            if (!(d.x * d.x + d.z * d.z < reach && std::abs(d.y) < reach)) {
                continue;
            }
            const bool joined = std::ranges::any_of(
                grid[i]->edges, [&](const SearchSpaceEdge* edge) { return edge->a == grid[j] || edge->b == grid[j]; });
            // Two nodes on one triangle need no ray, since a triangle is flat and convex. Testing
            // the owners first keeps the costly mesh queries for pairs that cross from one
            // triangle to another.
            if (!joined &&
                (owners.at(grid[i]) == owners.at(grid[j]) || NavigationConnects(*grid[i], *grid[j], reach))) {
                edges.push_back(MakeSearchEdge(grid[i], grid[j]));
            }
        }
    }
    return edges;
}

} // namespace Brickvale
