/*
 * Draws small scenes and compares single pixels, whole pictures or draw statistics with values
 * that can be worked out by hand. Most tests place shapes before the fixture's camera, draw a
 * frame through Capture or Centre and then look at the picture, so a change to the scene shows up
 * only in a picture taken after it. The statistics are read right after the capture they belong
 * to. MaterialOf supplies tiny shaders where a test needs exact control over the colour. Pictures
 * are 160 by 120 pixels with row 0 at the bottom, so (80, 60) is the middle.
 */
#include "engine/core/Paths.h"
#include "engine/render/AlphaGroup.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Stage.h"

using namespace Engine;
using namespace Testing;

namespace {

using Drawing = Stage;

constexpr Color kBlack = Color::Black();
constexpr Color kRed = Color::Red();
constexpr Color kGreen = Color::Green();
constexpr Color kBlue = Color::Blue();

// Both stages share one source, and VERTEX_STAGE selects the main function. The declarations stand
// before that switch, so both stages see them. The raw string starts with a line break, which ends
// the declarations' last line; without it, declarations that finish with a preprocessor line such
// as #endif would run into the next directive. The colour expression must yield a vec4.
std::shared_ptr<Material> MaterialOf(const std::string& declarations, const std::string& colorExpression) {
    return std::make_shared<Material>(std::make_shared<Shader>("Test", "#include \"Vertex.glsl\"\n" + declarations + R"(
#ifdef VERTEX_STAGE
void main() { gl_Position = ToClip(ToWorld(aPosition)); }
#else
void main() { oColor = )" + colorExpression + "; }\n#endif\n"));
}

/// Red below, blue above.
Image TwoRows() {
    Image image(1, 2, ToColor32(kRed));
    image.At(0, 1) = ToColor32(kBlue);
    return image;
}

// The quads are added out of depth order, so the result depends on sorting. Red at 5 hides both
// white quads behind it. Blue at half alpha turns red into (0.5, 0, 0.5), and green at half alpha
// turns that into (0.25, 0.5, 0.25). Blending green before blue would give a different colour.
TEST_F(Drawing, NearerSurfacesHideFartherOnesAndTransparentOnesBlendFromTheBack) {
    AddQuad(kGreen.WithAlpha(0.5f), {0, 0, 2});
    AddQuad(kRed, {0, 0, 5});
    AddQuad(Color::White(), {0, 0, 6});
    AddQuad(kBlue.WithAlpha(0.5f), {0, 0, 3});
    AddQuad(Color::White().WithAlpha(0.5f), {0, 0, 7});
    EXPECT_TRUE(IsColor(Centre(), {0.25f, 0.5f, 0.25f}));
}

TEST_F(Drawing, BackFacesAreCulledAlsoUnderAMirroringScale) {
    Node& quad = AddQuad(kRed, {0, 0, 3}).GetNode();
    // A negative scale on one axis reverses the winding of the triangles on screen, so culling has
    // to allow for it or the front would vanish here.
    quad.SetLocalScale({-1, 1, 1});
    EXPECT_TRUE(IsColor(Centre(), kRed));
    quad.SetLocalRotation(Quaternion::FromEuler(0, 180, 0));
    EXPECT_TRUE(IsColor(Centre(), kBlack));
}

TEST_F(Drawing, RunsOfTrianglesThatFaceAwayAreLeftOutAndThePictureStaysTheSame) {
    // The box's faces are each in a run; the slanted quad before it is not.
    const auto build = [] {
        return MeshBuilder()
            .AddBox({}, {1, 1, 1})
            .AddQuad({-0.2f, 0.2f, -0.8f}, {0.3f, 0, -0.3f}, {0, 0.3f, 0})
            .Build();
    };
    const auto plain = build();
    const auto grouped = build();
    grouped->GroupByFacing();
    const auto runs = grouped->FacingRuns();
    // One run for each side of the box. The slanted quad was added last, but grouping puts its two
    // triangles first, so the runs begin at index 6 and reach to the end of the index list.
    ASSERT_EQ(runs.size(), 6U);
    EXPECT_EQ(runs.front().firstIndex, 6U);
    EXPECT_EQ(runs.back().firstIndex + runs.back().indexCount, grouped->IndexCount());
    EXPECT_EQ(runs.back().normal, Vector3::Forward());
    // The unit box is centred on the origin, so its forward side lies in the plane at 0.5 along
    // its normal.
    EXPECT_EQ(runs.back().nearestPlane, 0.5f);

    // The colour depends on the pixel's position alone, so two pictures are equal when the same
    // pixels are covered, whichever order the triangles come in.
    MeshRenderer& shape = Add(plain, MaterialOf("", "vec4(gl_FragCoord.xy / 256.0, 0.5, 1.0)"), {0.3f, 0.2f, 3});
    shape.GetNode().SetLocalRotation(Quaternion::FromEuler(30, 40, 0));
    const Image whole = Capture();
    const size_t allTriangles = renderer.Statistics().triangles;
    shape.mesh = grouped;
    EXPECT_EQ(Capture(), whole);
    // A box seen at a slant turns three sides away, and each has two triangles. The ungrouped mesh
    // submits those as well and leaves them to culling, so the picture is the same.
    EXPECT_EQ(renderer.Statistics().triangles, allTriangles - 3 * 2);
}

// First takes reference pictures with meshes that have buffers of their own, then swaps in shared
// ones and expects equal pictures from fewer calls. The reference has to come from the same poses
// and the same material, or the exact comparison fails.
TEST_F(Drawing, MeshesInSharedBuffersAreDrawnInOneCallAndLookAsWithBuffersOfTheirOwn) {
    const auto box = [](bool shared, float height, bool withQuad) {
        MeshBuilder builder;
        builder.AddBox({}, {0.5f, height, 0.5f});
        if (withQuad) {
            builder.AddQuad({-0.5f, 0.5f, -0.5f}, {0.4f, 0, 0}, {0, 0.4f, 0});
        }
        auto mesh = builder.Build();
        mesh->GroupByFacing();
        mesh->shareBuffers = shared;
        return mesh;
    };
    const auto material = MaterialOf("", "vec4(gl_FragCoord.xy / 256.0, 0.5, 1.0)");
    // Behind them, with a shader that is new in each picture: a program made between two draws of a run.
    MeshRenderer& wall = AddQuad(kRed, {0, 0, 8}, 20);
    // Replaces the wall's material with one built on a fresh shader. It is called before each
    // capture, so that the making of a program falls into the frame under test.
    const auto newShader = [&wall] { wall.materials = {MaterialOf("", "vec4(0.2, 0.6, 0.3, 1.0)")}; };
    std::vector<MeshRenderer*> shapes;
    for (int i = 0; i < 5; ++i) {
        shapes.push_back(&Add(box(false, 0.5f, false), material, {-1.2f + 0.6f * static_cast<float>(i), 0, 4}));
        shapes.back()->GetNode().SetLocalRotation(Quaternion::FromEuler(30, 40, 0));
    }
    newShader();
    const Image alone = Capture();
    // Five boxes and the wall, each with a call of its own.
    ASSERT_EQ(renderer.Statistics().drawCalls, 6U);

    // Keeps the shared meshes alive while shapes 1 and 3 show other meshes further down; they are
    // edited and put back afterwards.
    std::vector<std::shared_ptr<Mesh>> shared;
    for (MeshRenderer* shape : shapes) {
        shape->mesh = shared.emplace_back(box(true, 0.5f, false));
    }
    newShader();
    EXPECT_EQ(Capture(), alone);
    // The five boxes now go out together, and the wall is the second call.
    EXPECT_EQ(renderer.Statistics().drawCalls, 2U);

    // A stream changed in place, and a mesh that changes its size.
    const auto taller = box(false, 0.9f, false);
    const auto larger = box(false, 0.5f, true);
    shapes[1]->mesh = taller;
    shapes[3]->mesh = larger;
    newShader();
    const Image changed = Capture();
    // Only the heights differ between the two boxes, so the number of vertices stays the same and
    // the other streams can remain.
    shared[1]->SetPositions(taller->Positions());
    const auto grown = box(true, 0.5f, true);
    // The added quad changes the number of vertices and indices, so each stream is replaced.
    // Grouping comes last because it works on the new positions and indices.
    shared[3]->SetPositions(grown->Positions());
    shared[3]->SetNormals(grown->Normals());
    shared[3]->SetColors(grown->Colors());
    shared[3]->SetUVs(0, grown->UVs(0));
    shared[3]->SetIndices(grown->Indices());
    shared[3]->GroupByFacing();
    shapes[1]->mesh = shared[1];
    shapes[3]->mesh = shared[3];
    newShader();
    EXPECT_EQ(Capture(), changed);
    EXPECT_EQ(renderer.Statistics().drawCalls, 2U);
}

// One quad is in view, one is behind the camera, one is far to the side and one is on the layer
// that the mask leaves out, which gives a single draw call. The visible quad is off centre, so its
// pixel cannot be confused with the masked quad in the middle.
TEST_F(Drawing, WhatIsOutOfViewOrOnAnotherLayerIsNotDrawn) {
    AddQuad(kRed, {1, 0.5f, 3});
    AddQuad(kRed, {0, 0, -3});
    AddQuad(kRed, {50, 0, 3});
    AddQuad(kRed, {0, 0, 3}).GetNode().SetLayer(4);
    camera.cullingMask = ~MaskOf(4);
    const Image picture = Capture();
    EXPECT_EQ(renderer.Statistics().drawCalls, 1u);
    EXPECT_TRUE(IsColor(picture.At(115, 77), kRed));
}

TEST_F(Drawing, SubMeshesTakeTheirOwnMaterialsAndAStreamCanBeReplacedAlone) {
    const auto mesh =
        MeshBuilder().AddQuad({-1, 0, 0}, {1, 0, 0}, {0, 1, 0}).AddQuad({1, 0, 0}, {1, 0, 0}, {0, 1, 0}).Build();
    // A copy, because the spans below must stay valid while SetIndices changes the mesh. Each quad
    // has six indices, so the first six become sub-mesh 0 and the last six sub-mesh 1.
    const std::vector<uint32_t> indices = mesh->AllIndices();
    mesh->SetIndices(std::span(indices).first(6), 0);
    mesh->SetIndices(std::span(indices).last(6), 1);
    mesh->discardAfterUpload = true;
    Add(mesh, Material::Unlit(kRed), {0, 0, 4}).materials.push_back(Material::Unlit(Color::White()));
    EXPECT_TRUE(IsColor(PixelAt(Capture(), {1, 0, 4}), Color::White()));
    // The positions are dropped once a capture has uploaded them, so this holds only after the
    // picture above.
    EXPECT_TRUE(mesh->Positions().empty());

    // Eight colours for the four corners of each quad. The positions are gone by now, so the
    // colours must be uploaded without them. Vertex colours multiply the material's: red times
    // yellow stays red, and white times yellow is yellow.
    mesh->SetColors(std::vector(8, ToColor32(Color::Yellow())));
    const Image picture = Capture();
    EXPECT_TRUE(IsColor(PixelAt(picture, {-1, 0, 4}), kRed));
    EXPECT_TRUE(IsColor(PixelAt(picture, {1, 0, 4}), Color::Yellow()));
}

TEST_F(Drawing, AUniformComesFromTheMaterialThenTheGlobalsThenTheShader) {
    // Without the keyword DIM is 2 and the factor DIM / 2 is 1. With the keyword set DIM is 1,
    // which halves the colour.
    const auto plain = MaterialOf("uniform vec3 _Probe = vec3(0, 0, 1);\n#ifndef DIM\n#define DIM 2\n#endif",
                                  "vec4(_Probe * DIM / 2, 1)");
    const auto own = plain->Copy();
    own->SetColor("_Probe", kRed);
    own->SetKeyword("DIM", true);
    Add(UnitMeshes::Quad(), own, {1, 0, 2});
    Add(UnitMeshes::Quad(), plain, {0, 0, 3});
    EXPECT_TRUE(IsColor(Centre(), kBlue));

    ShaderGlobals().SetColor("_Probe", kGreen);
    EXPECT_TRUE(IsColor(Centre(), kGreen));
    EXPECT_TRUE(IsColor(PixelAt(Capture(), {1, 0, 2}), kRed * 0.5f));
    // The globals do not belong to the fixture, so they are emptied here to keep the green out of
    // later tests.
    ShaderGlobals() = {};
}

TEST_F(Drawing, TexturesShowUprightFollowEditsAndMayHaveLayers) {
    const auto texture = std::make_shared<Texture>(TwoRows(), TextureSettings{.filter = TextureFilter::Point});
    MeshRenderer& quad = Add(UnitMeshes::Quad(), Material::Unlit(Color::White(), texture), {0, 0, 2});
    EXPECT_TRUE(IsColor(PixelAt(Capture(), {0, 0.3f, 2}), kBlue));
    // The texture has already been drawn at this point, so the edit must reach the copy on the
    // graphics card and not just the image.
    texture->SetPixel(0, 1, kGreen);
    EXPECT_TRUE(IsColor(PixelAt(Capture(), {0, 0.3f, 2}), kGreen));
    EXPECT_TRUE(IsColor(PixelAt(Capture(), {0, -0.3f, 2}), kRed));

    quad.SetMaterial(MaterialOf("uniform sampler2DArray _Tiles;", "texture(_Tiles, vec3(0.5, 0.1, 1))"));
    // Two layers split the 1 by 2 image into two single pixels, the lower row first. Layer 1 is
    // therefore blue, although the lookup at a height of 0.1 would hit red in the undivided image.
    quad.GetMaterial()->SetTexture("_Tiles",
                                   std::make_shared<Texture>(TwoRows(), TextureSettings{.mipLevels = -1, .layers = 2}));
    EXPECT_TRUE(IsColor(Centre(), kBlue));
}

TEST_F(Drawing, AWriteOnlyTextureStartsBlackAndShowsEachRegionThatItIsGiven) {
    const auto texture = Texture::WriteOnly(2, 2, {.filter = TextureFilter::Point});
    // Returns a view of the caller's pixels and not a copy, so the arrays passed in are named
    // variables that outlive the call.
    const auto bytesOf = [](std::span<const Color32> pixels) {
        return ByteSpan(reinterpret_cast<const uint8_t*>(pixels.data()), pixels.size_bytes());
    };
    const Color32 red[] = {ToColor32(kRed)};
    texture->SetRegion(0, 0, 1, 1, bytesOf(red));
    MeshRenderer& quad = Add(UnitMeshes::Quad(), Material::Unlit(Color::White(), texture), {0, 0, 2});
    const Image first = Capture();
    // A 2 by 2 texture on a quad of size 1 has its texel centres at plus and minus 0.25.
    EXPECT_TRUE(IsColor(PixelAt(first, {-0.25f, -0.25f, 2}), kRed));
    EXPECT_TRUE(IsColor(PixelAt(first, {0.25f, -0.25f, 2}), kBlack));
    EXPECT_TRUE(IsColor(PixelAt(first, {0.25f, 0.25f, 2}), kBlack));

    const Color32 greenAndBlue[] = {ToColor32(kGreen), ToColor32(kBlue)};
    // Covers the whole upper row, with green on the left and blue on the right. The red pixel
    // below was set earlier and must survive.
    texture->SetRegion(0, 1, 2, 1, bytesOf(greenAndBlue));
    const Image second = Capture();
    EXPECT_TRUE(IsColor(PixelAt(second, {-0.25f, -0.25f, 2}), kRed));
    EXPECT_TRUE(IsColor(PixelAt(second, {-0.25f, 0.25f, 2}), kGreen));
    EXPECT_TRUE(IsColor(PixelAt(second, {0.25f, 0.25f, 2}), kBlue));
    EXPECT_FALSE(texture->IsReadable());

    // A whole picture, here with layers and mip levels, is held until it is first drawn.
    quad.SetMaterial(MaterialOf("uniform sampler2DArray _Tiles;", "texture(_Tiles, vec3(0.5, 0.1, 1))"));
    quad.GetMaterial()->SetTexture("_Tiles", Texture::WriteOnly(TwoRows(), {.mipLevels = -1, .layers = 2}));
    EXPECT_TRUE(IsColor(Centre(), kBlue));
}

TEST_F(Drawing, FogLetsThroughTheShareOfItsFormula) {
    AddQuad(kRed, {0, 0, 20}, 10);
    // By default the share let through is exp(-(density * distance)^2). This density makes the
    // exponent ln(0.3) at distance 20, which leaves 0.3 of the red and adds 0.7 of the blue.
    settings.fog = {.enabled = true, .color = kBlue, .density = std::sqrt(-std::log(0.3f)) / 20};
    EXPECT_TRUE(IsColor(Centre(), {0.3f, 0, 0.7f}));
    // Linear fog lets through (50 - 20) / (50 - 10) = 0.75 at distance 20.
    settings.fog = {.enabled = true, .mode = FogMode::Linear, .color = kBlue, .start = 10, .end = 50};
    EXPECT_TRUE(IsColor(Centre(), {0.75f, 0, 0.25f}));
    // The quad stands just at the edge distance, where the fog is complete whatever the linear
    // formula gives.
    settings.fog.edgeDistance = 20;
    EXPECT_TRUE(IsColor(Centre(), kBlue));
    settings.fog.enabled = false;
    EXPECT_TRUE(IsColor(Centre(), kRed));
}

TEST_F(Drawing, TheSkyReachesBeyondTheFarPlaneAndStaysBehindTheScene) {
    camera.farClip = 100;
    settings.skybox = Material::Unlit(kBlue);
    // Lies thirty times beyond the far plane, so it would be clipped if it were not drawn as part
    // of the sky.
    AddQuad(kGreen, {0, 0, 3000}, 1000).GetMaterial()->inSky = true;
    // Seen from the origin, the green quad reaches sideways to 500 / 3000, about 0.17, and this
    // one is centred at 10 / 99, about 0.10. They overlap on screen, so a red pixel proves that
    // the sky stays behind.
    AddQuad(kRed, {10, 0, 99}, 8);
    const Image picture = Capture();
    EXPECT_TRUE(IsColor(picture.At(0, 0), kBlue));
    EXPECT_TRUE(IsColor(picture.At(80, 60), kGreen));
    EXPECT_TRUE(IsColor(PixelAt(picture, {10, 0, 99}), kRed));
}

TEST_F(Drawing, AnOverlayCameraDrawsOverWhatIsNearer) {
    AddQuad(kRed, {0, 0, 1}, 5);
    AddQuad(kGreen, {0, 0, 9}).GetNode().SetLayer(5);
    // A child of the main camera, so both look from the same place. The two masks split the
    // layers, which makes the green quad appear through the overlay alone.
    auto& overlay = camera.GetNode().AddChild("Overlay").AddComponent<Camera>();
    overlay.isOverlay = true;
    overlay.cullingMask = MaskOf(5);
    camera.cullingMask = ~MaskOf(5);
    camera.overlays = {overlay};
    EXPECT_TRUE(IsColor(Centre(), kGreen));
    // The corner keeps the red of the main camera, so the overlay must not clear the colours
    // before it draws.
    EXPECT_TRUE(IsColor(Capture().At(0, 0), kRed));
}

TEST_F(Drawing, ARenderTargetIsReadBackWithItsAlpha) {
    AddQuad(kRed, {1, 1, 5}, 2);
    camera.SetEnabled(false);
    camera.orthographic = true;
    // A half height of 2 spreads 4 units over 8 pixels, 0.5 units each. The quad covers 0 to 2 on
    // both axes and so starts exactly at pixel 4; pixel 3 keeps the clear background.
    camera.orthographicSize = 2;
    camera.backgroundColor = Color::Clear();
    camera.target = std::make_shared<RenderTarget>(8, 8);
    camera.Render();
    const Image picture = camera.target->ReadPixels();
    EXPECT_EQ(picture.At(4, 4), ToColor32(kRed));
    EXPECT_EQ(picture.At(3, 4), Color32());
    EXPECT_EQ(picture.At(4, 3), Color32());
}

TEST_F(Drawing, ACubeMapShowsEachThingInItsDirection) {
    // The three coordinates differ in size, and not all share a sign, so a swapped or mirrored
    // axis in the cube map would make the lookup miss the red cube.
    Add(UnitMeshes::Cube(), Material::Unlit(kRed), {-6, 3, 2}, 2);
    const auto cube = std::make_shared<RenderTarget>(32, 32, TextureFormat::Rgba8, RenderTarget::Shape::Cube);
    camera.RenderCube(*cube);
    const auto lookup = MaterialOf("uniform samplerCube _Cube;", "texture(_Cube, vec3(-6, 3, 2))");
    lookup->SetTexture("_Cube", cube);
    // Added after the cube map was drawn, so the quad is not in it.
    Add(UnitMeshes::Quad(), lookup, {0, 0, 2});
    EXPECT_TRUE(IsColor(Centre(), kRed));
}

TEST_F(Drawing, EachEyeFillsItsHalfFromItsOwnPlace) {
    AddQuad(kRed, {0, 0, 2}, 0.4f);
    // The left half has its middle at column 40. That eye stands left of the quad and sees it to
    // the right, at column 60. The right half is centred on column 120 and shows the quad to the
    // left, at column 100.
    camera.eyes = {EyeView{.position = {-1, 0, 0}}, EyeView{.position = {1, 0, 0}}};
    const Image picture = Capture();
    EXPECT_TRUE(IsColor(picture.At(60, 60), kRed));
    EXPECT_TRUE(IsColor(picture.At(100, 60), kRed));
    EXPECT_TRUE(IsColor(picture.At(80, 60), kBlack));
}

TEST_F(Drawing, NestedGroupsFadeOpaqueMaterials) {
    root.AddComponent<AlphaGroup>().alpha = 0.5f;
    AddQuad(kRed, {0, 0, 2}).GetNode().AddComponent<AlphaGroup>().alpha = 0.5f;
    // The alphas multiply, 0.5 * 0.5 = 0.25, over a black background.
    EXPECT_TRUE(IsColor(Centre(), kRed * 0.25f));
}

TEST_F(Drawing, ScreenImagesCoverTheirRectanglesInOrder) {
    AddQuad(kGreen, {0, 0, 1}, 9);
    auto& front = root.AddChild("Front").AddComponent<ScreenImage>(Sprite(), Vector2(1, 1));
    front.size = {20, 10};
    front.pivot = {1, 1};
    front.color = kRed;
    // The other image is added later with the default order, so this value and not the order of
    // creation keeps the red one in front.
    front.sortingOrder = 1;
    // The sprite's rectangle picks the upper row of the texture, which is blue.
    auto& back = root.AddChild("Back").AddComponent<ScreenImage>(
        Sprite{std::make_shared<Texture>(TwoRows()), {0, 1, 1, 1}}, Vector2(1, 1));
    back.sprite.texture->SetFilter(TextureFilter::Point);
    back.size = {60, 60};

    const Image picture = Capture();
    // Anchor and pivot are both the upper right corner, so the rectangle ends at (160, 120) and
    // starts at (140, 110). The blue image is centred on that corner and 60 wide, so it begins at
    // column 130 and leaves column 129 green.
    EXPECT_EQ(front.ScreenRect(), (Rect{140, 110, 20, 10}));
    EXPECT_TRUE(IsColor(picture.At(140, 110), kRed));
    EXPECT_TRUE(IsColor(picture.At(139, 110), kBlue));
    EXPECT_TRUE(IsColor(picture.At(129, 110), kGreen));
}

TEST_F(Drawing, LinesBlendBetweenTheirEndColoursAndDebugLinesExpire) {
    auto& line = root.AddChild("Line").AddComponent<LineRenderer>();
    line.positions = {{-1, 0, 2}, {1, 0, 2}};
    line.startColor = kRed;
    line.endColor = kBlue;
    line.startWidth = line.endWidth = 0.2f;
    const Image plain = Capture();
    // From -1 to 1, the point 0.5 is three quarters of the way, hence a quarter red and three
    // quarters blue. The width of 0.2 reaches 0.1 to each side, so 0.05 is on the line and 0.15 is
    // off it.
    EXPECT_TRUE(IsColor(PixelAt(plain, {0.5f, 0.05f, 2}), {0.25f, 0, 0.75f}));
    EXPECT_TRUE(IsColor(PixelAt(plain, {0.5f, 0.15f, 2}), kBlack));

    // Lasts one second: still there after 0.9 seconds, gone after 1.1.
    DebugDraw::Box({{-1, -1, 4}, {1, 1, 5}}, kGreen, 1);
    StepSeconds(0.9f);
    EXPECT_GT(CountDifferences(plain, Capture()), 100);
    StepSeconds(0.2f);
    EXPECT_EQ(CountDifferences(plain, Capture()), 0);
}

TEST_F(Drawing, AParticleShowsTheSheetFrameThatItStartedWith) {
    Node& node = root.AddChild("Particles");
    node.SetPosition({0, 0, 2});
    const auto sheet = std::make_shared<Texture>(TwoRows(), TextureSettings{.filter = TextureFilter::Point});
    node.AddComponent<ParticleRenderer>(Material::Particle(sheet));
    auto& system = node.AddComponent<ParticleSystem>(ParticleSettings{.size = 1, .sheetRows = 2, .sheetFrame = 1});
    system.Emit(1);
    // Changed after the emission, so it must not reach the living particle. Frames count from the
    // top of the sheet: frame 1 is the lower, red row, and frame 0 would show blue.
    system.settings.sheetFrame = 0;
    EXPECT_TRUE(IsColor(PixelAt(Capture(), {0.4f, 0.4f, 2}), kRed));
}

TEST_F(Drawing, BuiltShapesFaceOutwardsAndAreBrighterTowardsTheLight) {
    root.AddChild("Sun").AddComponent<Light>().GetNode().LookAt({1, 0, 0.3f});
    for (const auto& mesh : {UnitMeshes::Sphere(), MeshBuilder().AddCylinder({}, 0.5f, 1).Build(),
                             MeshBuilder().AddRoundedBox({}, Vector3::One(), 0.4f).Build()}) {
        MeshRenderer& shape = Add(mesh, Material::Lit(), {0, 0, 2});
        const Image picture = Capture();
        // With a radius of 0.5, the surface of the sphere and of the cylinder at 0.4 to the side
        // lies 0.3 before the centre, at a depth of 1.7. The light travels to the right, so the
        // left side has to be the brighter one.
        EXPECT_GT(PixelAt(picture, {-0.4f, 0, 1.7f}).r, PixelAt(picture, {0.4f, 0, 1.7f}).r + 60);
        // The shapes share one place, so each is hidden before the next is drawn.
        shape.SetEnabled(false);
    }
}

TEST_F(Drawing, EveryShaderOfTheGameCompilesWithAndWithoutShadows) {
    root.AddChild("Sun").AddComponent<Light>().shadows = LightShadows::Soft;
    const std::filesystem::path folder = AssetPath("shaders");
    for (const auto& file : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = file.path().lexically_relative(folder).replace_extension();
        // Names are relative to the shader folder and have no extension. Files under include are
        // parts for other shaders and are not made into materials.
        if (file.is_regular_file() && !name.starts_with("include/")) {
            const auto material = Material::Create(name);
            Add(UnitMeshes::Quad(), material, {0, 0, 30});
            Add(UnitMeshes::Quad(), material, {0, 0, 90});
        }
    }
    // The block shader's variants differ most in what they hand to the fragment stage.
    for (const char* keyword : {"WATER", "ALPHA_TEST", "SHOWCASE"}) {
        const auto material = Material::Create("Block");
        material->SetKeyword(keyword, true);
        Add(UnitMeshes::Quad(), material, {0, 0, 30});
        Add(UnitMeshes::Quad(), material, {0, 0, 90});
    }
    Capture();
    // The keyword loop adds just six quads, so an empty folder or culled quads would fail here
    // instead of passing with an empty log.
    EXPECT_GT(renderer.Statistics().drawCalls, 66u);
    EXPECT_THAT(log.Problems(), testing::IsEmpty());
}

using BrokenShader = RenderTest;

TEST_F(BrokenShader, IsReportedOnceAndDrawsNothing) {
    root.AddChild("Camera").AddComponent<Camera>().GetNode().SetPosition({0, 0, -2});
    root.AddComponent<MeshRenderer>(UnitMeshes::Quad(), MaterialOf("", "nonsense"));
    // Two frames are drawn, here and in the next line, so a report for each frame would make two
    // problems.
    Capture();
    EXPECT_TRUE(IsColor(Capture().At(80, 60), kBlack));
    EXPECT_EQ(log.Problems().size(), 1u);
}

} // namespace
