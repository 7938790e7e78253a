/*
 * Casts a test ray through voxel terrain and draws the result. Each frame takes missing ends from
 * the child nodes, casts, logs the tested cell and then draws, so the lines show that same frame's
 * cast. The cast itself happens in the terrain's space, while `testray` and the drawn hit point
 * are in world space.
 */
#include "tools/testcomponents/RayTest.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "foundation/graphics/DebugGizmos.h"
#include "legacy/Chunk.h"
#include "world/chunk/Chunk3D.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Engine;

namespace Brickvale {

namespace {

constexpr float kHitRadius = 0.05f;
constexpr float kEndRadius = 0.1f;
const Color kCyan(0, 1, 1);

} // namespace

void RayTest::OnStart() {
    TakeChildren();
}

// Fills only the ends that are unset, and runs each frame so that children added later are found.
// With a single child, `end` stays unset and no ray is cast.
void RayTest::TakeChildren() {
    const std::vector<Node*> children = GetNode().Children();
    if (!start && !children.empty()) {
        start = children[0];
    }
    if (!end && children.size() > 1) {
        end = children[1];
    }
}

void RayTest::OnUpdate() {
    TakeChildren();
    if (start && end) {
        Cast();
    }
    if (positionTester && terrain) {
        LogTestedCell();
    }
    KVCommon::DebugGizmos gizmos;
    DrawGizmos(gizmos);
}

void RayTest::Cast() {
    const Vector3 d = end->Position() - start->Position();
    testray = Ray(start->Position(), d);
    Matrix4 worldToLocal;
    if (terrain) {
        worldToLocal = terrain->GetNode().WorldToLocal();
    }
    // The origin is moved as a point and the direction as a vector, which the terrain's position
    // must not shift.
    translatedRay = Ray(worldToLocal.TransformPoint(testray.origin), worldToLocal.TransformVector(testray.direction));
    // Scales the length into the terrain's space by what one world unit along x measures there. In
    // a terrain scaled by 2, a ray 10 long is cast 5 far; this holds for a scale equal on all
    // axes.
    const float maxDistance = Length(d) * Length(worldToLocal.TransformVector(Vector3::Right()));
    // Clears the last frame's result, so that a miss, or having nothing to cast against, leaves no
    // old hit behind.
    hit = false;
    testrayresult = {};
    testrayresult_sub = {};
    // The single chunk goes first, and the terrain is not asked even if the chunk is missed.
    if (testChunk) {
        hit = testChunk->Raycast(translatedRay, testrayresult, testrayresult_sub, maxDistance, ignoreNonWalkable);
    } else if (terrain && terrain->IsInitialized()) {
        hit = terrain->Raycast(translatedRay, testrayresult, testrayresult_sub, maxDistance, ignoreNonWalkable) !=
              nullptr;
    }
    if (hit && terrain) {
        // Back to world space for drawing. Only this point is converted; the other hit data stay
        // as the cast gave them.
        testrayresult.point = terrain->GetNode().TransformPoint(testrayresult.point);
    }
}

// Needs `positionTester` and `terrain`, which `OnUpdate` checks. Nothing is logged where there is
// no chunk or it has no mesh.
void RayTest::LogTestedCell() const {
    const Vector3 local = terrain->GetNode().InverseTransformPoint(positionTester->Position());
    const Chunk3D* chunk = terrain->GetChunkByPos(local);
    if (chunk == nullptr || !chunk->hasMesh) {
        return;
    }
    // Chunk coordinates count whole chunks, so they are multiplied by the chunk's side. Were that
    // 16, an offset of 3 in chunk 2 would give 35.
    const Vector3 corner(static_cast<float>(ChunkCells::xdimS * chunk->mChunkX), 0,
                         static_cast<float>(ChunkCells::zdimS * chunk->mChunkZ));
    const Vector3 cell = corner + ChunkCells::GetPosInChunkCoords(local);
    Log::Info("Test : ({:.2f}, {:.2f}, {:.2f})", cell.x, cell.y, cell.z);
}

void RayTest::DrawGizmos(KVCommon::Gizmos& gizmos) const {
    if (!IsActiveAndEnabled() || !start || !end) {
        return;
    }
    if (hit) {
        gizmos.Line(testray.origin, testrayresult.point, Color::Red());
        gizmos.WireSphere(testrayresult.point, kHitRadius, Color::Yellow());
    } else {
        // A miss is drawn in green over the whole distance between the ends.
        gizmos.Line(testray.origin, testray.PointAt(Distance(start->Position(), end->Position())), Color::Green());
    }
    if (drawStartEnd) {
        gizmos.WireSphere(start->Position(), kEndRadius, kCyan);
        gizmos.WireSphere(end->Position(), kEndRadius, kCyan);
    }
}

} // namespace Brickvale
