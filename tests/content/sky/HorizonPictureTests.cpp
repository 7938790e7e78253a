/*
 * Renders the same view twice, first with the terrain's horizon as the camera's occluder and then
 * without one, and compares the two. The pictures must be equal while the first takes fewer
 * triangles.
 */
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "presentation/KVEnvironment.h"
#include "support/landscape/Landscape.h"
#include "support/render/RenderTest.h"
#include "world/terrain/ChunkTerrain.h"
#include "world/terrain/TerrainHorizon.h"

using namespace Engine;
using namespace Testing;

namespace {

class HorizonPictures : public EngineTest {};

/// The land that the nearer land hides is not drawn, and the picture is the same as with all of it drawn.
TEST_F(HorizonPictures, LeavingOutTheLandBehindTheHillsChangesNoPixel) {
    Landscape landscape(app, 20);
    landscape.camera.postProcessing = false;
    // Drifting particles are switched off so that they cannot make the two pictures differ.
    for (ParticleSystem* motes : landscape.environment.GetNode().GetComponentsInChildren<ParticleSystem>()) {
        motes->GetNode().SetActive(false);
    }
    Node& eye = landscape.camera.GetNode();
    for (const float turn : {0.0f, 120.0f, 240.0f}) {
        eye.RotateAround(eye.Position(), Vector3::Up(), turn);
        landscape.camera.occluder = landscape.terrain.GetNode().GetComponent<Brickvale::TerrainHorizon>();
        // A step of zero time lets the new occluder take effect while nothing in the scene moves
        // on.
        app.Step(0);
        const Image withHorizon = landscape.renderer.Capture();
        // Read before the second capture, whose own figures are fetched afterwards for the
        // comparison.
        const size_t fewer = landscape.renderer.Statistics().triangles;
        landscape.camera.occluder = {};
        app.Step(0);
        const Image allDrawn = landscape.renderer.Capture();
        EXPECT_LT(fewer, landscape.renderer.Statistics().triangles) << "turned " << turn;
        EXPECT_EQ(CountDifferences(withHorizon, allDrawn, 0), 0) << "turned " << turn;
        SaveShot(withHorizon, "horizon");
    }
}

} // namespace
