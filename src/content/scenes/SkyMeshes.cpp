/*
 * Generates the sky's geometry in code, around the origin. Stars and clouds are quads turned
 * towards the origin, while the aurora, planet ring and disc are strips stitched by `AddBand`.
 * Random placement uses fixed seeds, so adding, removing or reordering a draw changes everything
 * generated after it.
 */
#include "content/scenes/SkyMeshes.h"

#include "engine/math/SeededRandom.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"

#include <functional>

using namespace Engine;

namespace Brickvale::SkyMeshes {
namespace {

constexpr int kStarCount = 1400;
constexpr int kCircleSteps = 64;

/// A ring of clouds at one height above the horizon, in degrees; those further away are lower and smaller.
struct CloudRing {
    float elevation;
    int count;
    float halfWidth;
};

constexpr CloudRing kCloudRings[] = {{8, 15, 0.085f}, {14, 10, 0.125f}, {23, 7, 0.17f}, {37, 4, 0.21f}};

// Angles are in degrees. The pitch is negated because a positive one tips forward downwards;
// heading 0 and elevation 0 give plain forward.
Vector3 Direction(float heading, float elevation) {
    return Quaternion::FromEuler(-elevation, heading, 0) * Vector3::Forward();
}

void AddQuadFacingOrigin(MeshBuilder& builder, Vector3 direction, Vector2 halfSize) {
    const Quaternion facing = Quaternion::LookRotation(direction);
    builder.AddQuad(direction, facing * Vector3::Right() * halfSize.x, facing * Vector3::Up() * halfSize.y);
}

/// A band between two edges. `addVertex` is given how far along it a vertex lies, and 0 or 1 for the edge.
void AddBand(MeshBuilder& builder, int steps, const std::function<uint32_t(float along, float edge)>& addVertex) {
    // Runs one past the last step, so 64 steps make 65 vertex pairs. On a closed circle the last
    // pair lies on the first but keeps its own `along` of 1.
    for (int step = 0; step <= steps; ++step) {
        const float along = static_cast<float>(step) / static_cast<float>(steps);
        // `addVertex` must add exactly one vertex and return its index, since the triangles reach
        // the previous pair by subtraction. At step 1 of a new mesh `first` is 2, giving triangles
        // 0, 1, 2 and 1, 3, 2, wound the same way.
        const uint32_t first = addVertex(along, 0);
        addVertex(along, 1);
        if (step > 0) {
            builder.AddTriangle(first - 2, first - 1, first).AddTriangle(first - 1, first + 1, first);
        }
    }
}

/// For meshes that their shader moves round the sky.
std::shared_ptr<Mesh> BuildAllRound(const MeshBuilder& builder) {
    auto mesh = builder.Build();
    // Bounds fitted to the vertices would suit only the unturned mesh; this cube encloses the unit
    // sphere at any rotation.
    mesh->SetLocalBounds({-Vector3::One(), Vector3::One()});
    return mesh;
}

} // namespace

std::shared_ptr<Mesh> Stars() {
    constexpr Color kCool{0.72f, 0.82f, 1};
    constexpr Color kWarm{1, 0.92f, 0.78f};
    SeededRandom random(7);
    MeshBuilder builder;
    for (int star = 0; star < kStarCount; ++star) {
        // The fifth power makes bright stars rare: a draw of 0.5 becomes about 0.03, and only
        // draws above about 0.87 pass 0.5, where the alpha reaches 1.
        const float magnitude = std::pow(random.Range(0.0f, 1.0f), 5.0f);
        builder.SetColor(Lerp(kCool, kWarm, random.Range(0.0f, 1.0f)).WithAlpha(Lerp(0.5f, 1, 2 * magnitude)));
        AddQuadFacingOrigin(builder, random.OnUnitSphere(), Vector2::One() * Lerp(0.0022f, 0.005f, magnitude));
    }
    return builder.Build();
}

std::shared_ptr<Mesh> Clouds() {
    SeededRandom random(12);
    const auto chance = [&random] { return random.Range(0.0f, 1.0f); };
    MeshBuilder builder;
    for (const CloudRing& ring : kCloudRings) {
        for (int cloud = 0; cloud < ring.count; ++cloud) {
            // The jitter covers at most 0.7 of a cloud's slot, so neighbours keep their order. In
            // the ring of 15 a slot is 24 degrees: cloud 1 falls between 24 and 40.8, and cloud 2
            // starts at 48 or later.
            const float heading = 360 * (static_cast<float>(cloud) + 0.7f * chance()) / static_cast<float>(ring.count);
            const float elevation = ring.elevation * Lerp(0.8f, 1.25f, chance());
            const float halfWidth = ring.halfWidth * Lerp(0.65f, 1.25f, chance());
            // Four random numbers per cloud, shared by its whole quad. Braces evaluate left to
            // right, so each channel gets the same draw on every run.
            builder.SetColor({chance(), chance(), chance(), chance()});
            AddQuadFacingOrigin(builder, Direction(heading, elevation), {halfWidth, 0.42f * halfWidth});
        }
    }
    return BuildAllRound(builder);
}

std::shared_ptr<Mesh> Aurora() {
    struct Curtain {
        Vector2 headings;
        Vector2 hemElevations;
        float height;
    };
    // Headings and hem elevations run from x to y along the curtain. Halfway along the second, the
    // heading is 40, the hem is at 19 degrees and the top at 39.
    constexpr Curtain kCurtains[] = {{{-70, 40}, {9, 20}, 24}, {{-15, 95}, {28, 10}, 20}};
    constexpr int kSteps = 128;

    MeshBuilder builder;
    for (const Curtain& curtain : kCurtains) {
        AddBand(builder, kSteps, [&](float along, float edge) {
            const float hem = Lerp(curtain.hemElevations.x, curtain.hemElevations.y, along);
            const Vector3 direction =
                Direction(Lerp(curtain.headings.x, curtain.headings.y, along), hem + edge * curtain.height);
            return builder.AddVertex(direction, -direction, {along, edge});
        });
    }
    return BuildAllRound(builder);
}

std::shared_ptr<Mesh> PlanetRing() {
    constexpr float kInnerRadius = 0.68f;
    MeshBuilder builder;
    builder.SetColor({1, 0.96f, 0.9f, 0.55f});
    // Two faces lie in the same plane, one for each side. Running the heading backwards for -1
    // flips the winding together with the normal.
    for (const float side : {-1.0f, 1.0f}) {
        AddBand(builder, kCircleSteps, [&](float along, float edge) {
            return builder.AddVertex(Direction(side * along * 360, 0) * Lerp(kInnerRadius, 1, edge),
                                     Vector3::Up() * side);
        });
    }
    return builder.Build();
}

std::shared_ptr<Mesh> FadingDisc() {
    MeshBuilder builder;
    // At edge 0 the radius is zero, so the inner edge collapses into the centre: one triangle of
    // each step has no area and the other forms the wedge.
    AddBand(builder, kCircleSteps, [&](float along, float edge) {
        return builder.SetColor(Color::White().WithAlpha(1 - edge))
            .AddVertex(Direction(along * 360, 0) * edge, Vector3::Up());
    });
    return builder.Build();
}

} // namespace Brickvale::SkyMeshes
