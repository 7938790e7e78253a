/*
 * Builds a mesh for each camera with one quad per ghost, in the plane at distance 1 before the
 * viewer, and lets the matrix move it out. The flare's strength depends on how directly the camera
 * faces the light, and travels as the tint's alpha.
 */
#include "engine/render/LensFlare.h"

#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"

namespace Engine {
namespace {

constexpr float kDistanceFromCamera = 10;
constexpr float kFaintest = 0.01f;

/// The cosines of the light's angle from straight ahead at which the flare begins to show, and shows fully.
constexpr float kFadeInStart = 0.7f;
constexpr float kFadeInEnd = 0.9f;

} // namespace

LensFlare::LensFlare(std::shared_ptr<Texture> shape) {
    const auto material = Material::Particle(std::move(shape), BlendMode::Additive);
    material->renderQueue = RenderQueue::kOverlay;
    material->SetKeyword("NO_FOG", true);
    SetMaterial(material);
}

Geometry LensFlare::Prepare(const Viewpoint& viewpoint) {
    const Vector3 toLight = Normalized(GetNode().Position() - viewpoint.position);
    const float facing = Dot(toLight, viewpoint.forward);
    // With intensity 1, a `facing` of 0.8 gives 0.5. With any positive intensity, only a `facing`
    // above 0.7 gets past the next check, so the division by it below never meets zero.
    const float strength = intensity * InverseLerp(kFadeInStart, kFadeInEnd, facing);
    if (strength < kFaintest) {
        return {};
    }

    MeshBuilder builder;
    for (const Ghost& ghost : ghosts) {
        builder.SetColor(ghost.color);
        // Dividing by `facing` brings the light's direction into the plane of `forward`, so places
        // 0, 1 and 2 lie on one straight line there.
        builder.AddQuad(LerpUnclamped(toLight / facing, viewpoint.forward, ghost.place), viewpoint.right * ghost.radius,
                        viewpoint.up * ghost.radius);
    }
    // A member, since the returned geometry only points to it; the next call overwrites it.
    mMesh = *builder.Build();
    GetMaterial()->inSky = GetMaterial()->depthTest = occlusion;
    // Scaling about the viewer enlarges distance and radius alike, so the ghosts look the same
    // size.
    return {&mMesh, Matrix4::Compose(viewpoint.position, {}, Vector3::One() * kDistanceFromCamera),
            Color::White().WithAlpha(strength)};
}

} // namespace Engine
