/*
 * Recomputes the worm on each update and draws it as white line segments, so edited values show at
 * once.
 */
#include "tools/testcomponents/WormTest.h"

#include "engine/core/Node.h"
#include "foundation/graphics/DebugGizmos.h"
#include "world/generators/TerrainGenBase.h"

using namespace Engine;

namespace Brickvale {

void WormTest::OnUpdate() {
    KVCommon::DebugGizmos gizmos;
    DrawGizmos(gizmos);
}

void WormTest::DrawGizmos(KVCommon::Gizmos& gizmos) const {
    const std::vector<Vector3> worm =
        TerrainGenerators::TerrainGenBase::GetPerlinWorm(GetNode().Position(), length, seed, noiseFactor);
    // Starting at 1 pairs each point with its predecessor and draws nothing for fewer than two.
    for (size_t i = 1; i < worm.size(); ++i) {
        gizmos.Line(worm[i - 1], worm[i], Color::White());
    }
}

} // namespace Brickvale
