/*
 * Checks the vignette in three stages: the ring sizes computed from angles, the ring meshes, and
 * the darkening in a drawn picture. Sizes are tangents of half angles, the same measure as the
 * view's edges, so a view of 90 degrees reaches 1 from its centre. Changed fields take effect in
 * Vectors() through Refresh, which the tests call before they read it. The last test gives the
 * camera two eyes, whose rings must follow each eye's line of sight.
 */
#include "engine/render/Mesh.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Stage.h"
#include "presentation/KVVignette.h"

using namespace Engine;
using namespace Brickvale;
using namespace Testing;

namespace {

/// A camera of 90 degrees in a square window, looking at a white wall; the vignette sits on the camera.
class Vignette : public Stage {
protected:
    KVVignette& vignette = camera.GetNode().AddComponent<KVVignette>();

    Vignette() : Stage() {
        camera.fieldOfView = 90;
        AddQuad(Color::White(), {0, 0, 5}, 40);
    }

    // Takes fractions of the picture from 0 to 1; scaling by the size less one keeps 1 on the last
    // pixel.
    Color32 At(const Image& picture, float x, float y) const {
        return picture.At(static_cast<int>(x * (picture.Width() - 1)), static_cast<int>(y * (picture.Height() - 1)));
    }
};

TEST_F(Vignette, PlacesItsRingsByTheAnglesAndShowsOnlyTheRingsThatReachIntoTheView) {
    struct Case {
        float fieldOfView;
        float falloff;
        float aspect;
        Vector2 inner;
        Vector2 outer;
        bool transparentShows;
        bool opaqueShows;
    };
    // The inner edge is the tangent of half the field of view, and the falloff adds half its
    // degrees: for 60 and 10, tan 30 = 0.577 and tan 35 = 0.700. The aspect stretches x only. A
    // ring shows if it starts within the corner of the square view, 1.414 from the centre: at 110
    // the inner edge of 1.428 is beyond it, while at 100 the fading ring starts at 1.192 but the
    // opaque one at 1.732. A falloff of 0 leaves the fading ring no width.
    const Case cases[] = {
        {60, 10, 1, {0.577f, 0.577f}, {0.700f, 0.700f}, true, true},
        {60, 0, 1, {0.577f, 0.577f}, {0.577f, 0.577f}, false, true},
        {60, 10, 2, {1.155f, 0.577f}, {1.400f, 0.700f}, true, true},
        {110, 10, 1, {1.428f, 1.428f}, {1.732f, 1.732f}, false, false},
        {100, 20, 1, {1.192f, 1.192f}, {1.732f, 1.732f}, true, false},
    };
    // A square target makes the view reach 1 both ways, as the expected visibility assumes.
    camera.target = std::make_shared<RenderTarget>(64, 64);
    for (const Case& c : cases) {
        vignette.VignetteFieldOfView = c.fieldOfView;
        vignette.VignetteFalloffDegrees = c.falloff;
        vignette.VignetteAspectRatio = c.aspect;
        vignette.Refresh();
        const KVVignette::EyeVectors& vectors = vignette.Vectors();
        for (size_t eye = 0; eye < 2; ++eye) {
            EXPECT_NEAR(vectors.transparent1[eye].x, c.inner.x, 1e-3f) << c.fieldOfView;
            EXPECT_NEAR(vectors.transparent1[eye].y, c.inner.y, 1e-3f) << c.fieldOfView;
            EXPECT_EQ(vectors.transparent0[eye], vectors.opaque1[eye]);
            EXPECT_NEAR(vectors.opaque1[eye].x, c.outer.x, 1e-3f) << c.fieldOfView;
            EXPECT_NEAR(vectors.opaque1[eye].y, c.outer.y, 1e-3f) << c.fieldOfView;
            // Beyond the corner, and as wide as the rest.
            EXPECT_NEAR(vectors.opaque0[eye].y, 1.01f * std::sqrt(1 / (c.aspect * c.aspect) + 1), 1e-4f);
            EXPECT_NEAR(vectors.opaque0[eye].x, c.aspect * vectors.opaque0[eye].y, 1e-4f);
        }
        EXPECT_EQ(vignette.TransparentVisible(), c.transparentShows) << c.fieldOfView << " " << c.falloff;
        EXPECT_EQ(vignette.OpaqueVisible(), c.opaqueShows) << c.fieldOfView << " " << c.falloff;
    }
}

TEST_F(Vignette, BuildsClosedRingsOfTheChosenResolution) {
    using Level = KVVignette::MeshComplexityLevel;
    // A value outside the enumeration counts as Normal.
    const std::pair<Level, int> levels[] = {{Level::VerySimple, 32},    {Level::Simple, 64},
                                            {Level::Normal, 128},       {Level::Detailed, 256},
                                            {Level::VeryDetailed, 512}, {static_cast<Level>(9), 128}};
    for (const auto& [level, triangles] : levels) {
        EXPECT_EQ(KVVignette::GetTriangleCount(level), triangles);
    }
    for (const bool fading : {false, true}) {
        const std::shared_ptr<Mesh> ring = KVVignette::BuildRing(32, fading);
        ASSERT_EQ(ring->VertexCount(), 32u);
        // Two vertices at each of 16 steps make 16 quads, or 32 triangles of three indices.
        ASSERT_EQ(ring->IndexCount(), 96u);
        const auto positions = ring->Positions();
        const auto uvs = ring->UVs(0);
        // Both vertices of a step share one place on the unit circle; the first texture coordinate
        // tells them apart. The second drops to 0 at one edge of a fading ring only.
        EXPECT_EQ(positions[6], positions[7]);
        EXPECT_NEAR(Length(positions[6]), 1, 1e-6f);
        EXPECT_EQ(uvs[6], Vector2(0, 1));
        EXPECT_EQ(uvs[7], Vector2(1, fading ? 0 : 1));
        // The last quad closes the ring on the first two vertices.
        const auto indices = ring->Indices();
        EXPECT_EQ(std::vector(indices.end() - 6, indices.end()), (std::vector<uint32_t>{30, 31, 0, 31, 1, 0}));
        // Far wider than the unit circle of the positions, so culling by these bounds does not
        // drop the ring.
        EXPECT_GT(ring->LocalBounds().Size().x, 1000);
    }
}

TEST_F(Vignette, DarkensTheEdgeOfItsOwnCameraOnlyAndFadesIntoTheClearMiddle) {
    Camera& other = root.AddChild("Other").AddComponent<Camera>();
    other.fieldOfView = 90;
    other.target = std::make_shared<RenderTarget>(32, 32);
    Step();
    const Image picture = Capture("vignette");
    EXPECT_TRUE(IsColor(At(picture, 0.5f, 0.5f), Color::White()));
    EXPECT_TRUE(IsColor(At(picture, 0.02f, 0.02f), Color::Black()));
    EXPECT_TRUE(IsColor(At(picture, 0.5f, 0.99f), Color::Black()));
    // Halfway between the inner angle (tan 0.577) and the outer one (tan 0.700) along the horizontal of a 4:3 view.
    const Color32 fade = At(picture, 0.5f + 0.64f / 2 / camera.Aspect(), 0.5f);
    EXPECT_GT(fade.r, 40);
    EXPECT_LT(fade.r, 215);
    EXPECT_TRUE(IsColor(other.target->ReadPixels().At(1, 1), Color::White()));

    vignette.VignetteFalloffDegrees = 0;
    vignette.Falloff = KVVignette::FalloffType::Quadratic;
    vignette.SetEnabled(false);
    EXPECT_TRUE(IsColor(At(Capture(), 0.02f, 0.02f), Color::White()));
}

TEST_F(Vignette, CentresEachEyesRingsOnItsOwnLineOfSight) {
    // A left eye that sees further to the left than to the right, and its mirror image.
    EyeView left{.tanLeft = -1.5f, .tanRight = 0.5f};
    EyeView right{.tanLeft = -0.5f, .tanRight = 1.5f};
    camera.eyes = std::array{left, right};
    vignette.VignetteFieldOfView = 70;
    vignette.Refresh();
    // The left eye spans 2 in tangents and looks straight ahead at 1.5 from its left edge, which
    // is 0.5 on a scale from -1 to 1. The right eye mirrors this.
    EXPECT_FLOAT_EQ(vignette.Vectors().transparent1[0].z, 0.5f);
    EXPECT_FLOAT_EQ(vignette.Vectors().transparent1[1].z, -0.5f);
    EXPECT_FLOAT_EQ(vignette.Vectors().transparent1[0].x, std::tan(35 * kDegreesToRadians));

    const Image picture = Capture("vignette-eyes");
    // Straight ahead of each eye is clear; its outer edge is dark.
    EXPECT_TRUE(IsColor(At(picture, 0.25f * 1.5f, 0.5f), Color::White()));
    EXPECT_TRUE(IsColor(At(picture, 0.5f + 0.25f * 0.5f, 0.5f), Color::White()));
    EXPECT_TRUE(IsColor(At(picture, 0.01f, 0.5f), Color::Black()));
    EXPECT_TRUE(IsColor(At(picture, 0.99f, 0.5f), Color::Black()));
}

} // namespace
