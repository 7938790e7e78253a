/*
 * Draws a vignette as two unit rings that the shader stretches into ellipses, separately for each
 * eye. OnCreate finds the camera and builds renderers, meshes and materials; after that,
 * OnLateUpdate has Refresh turn the cone's angles and the eyes' frustums into scales and offsets,
 * decide which rings reach into view, and hand the values to the materials. The renderers stay
 * disabled except between the camera's BeforeRender and AfterRender events, so other cameras do
 * not draw the rings. Without a camera or a shader nothing is drawn.
 */
#include "presentation/KVVignette.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"

#include <cmath>
#include <vector>

using namespace Engine;

namespace Brickvale {
namespace {

constexpr const char* kShaderName = "Kelvaris/KVVignette";
constexpr float kBoundsSize = 10000;
/// How far beyond the farthest corner of the view the opaque ring reaches.
constexpr float kBeyondCorner = 1.01f;

constexpr int kOpaqueQueue = 1000;
constexpr int kTransparentQueue = 4000;

const ShaderProperty kScaleAndOffset0 = "_ScaleAndOffset0";
const ShaderProperty kScaleAndOffset1 = "_ScaleAndOffset1";

float TanHalf(float degrees) {
    return std::tan(degrees * 0.5f * kDegreesToRadians);
}

float Squared(float value) {
    return value * value;
}

MeshRenderer& AddRing(Node& parent, std::string name) {
    auto& renderer = parent.AddChild(std::move(name)).AddComponent<MeshRenderer>();
    renderer.shadowCasting = ShadowCasting::Off;
    renderer.receiveShadows = false;
    renderer.SetEnabled(false);
    return renderer;
}

} // namespace

int KVVignette::GetTriangleCount(MeshComplexityLevel level) {
    switch (level) {
    case MeshComplexityLevel::VerySimple:
        return 32;
    case MeshComplexityLevel::Simple:
        return 64;
    case MeshComplexityLevel::Detailed:
        return 256;
    case MeshComplexityLevel::VeryDetailed:
        return 512;
    default:
        return 128;
    }
}

// The two vertices of a pair lie on the same point of the unit circle, and only their texture
// coordinates let the shader pull them apart into an outer and an inner edge. The number must be
// even, as vertices come in pairs: 128 gives 64 pairs, 5.625 degrees apart, with two triangles
// from each pair to the next.
std::shared_ptr<Mesh> KVVignette::BuildRing(int triangles, bool fading) {
    const auto count = static_cast<uint32_t>(triangles);
    std::vector<Vector3> positions(count);
    std::vector<Vector2> uvs(count);
    std::vector<uint32_t> indices;
    indices.reserve(count * 3);
    for (uint32_t i = 0; i < count / 2; ++i) {
        const float angle = 4 * kPi * static_cast<float>(i) / static_cast<float>(count);
        const Vector3 rim(std::cos(angle), std::sin(angle), 0);
        const uint32_t c = 2 * i;
        positions[c] = positions[c + 1] = rim;
        uvs[c] = {0, 1};
        uvs[c + 1] = {1, fading ? 0.0f : 1.0f};
        // The remainder closes the ring: with 128 vertices, the last pair (126, 127) joins up with
        // vertices 0 and 1.
        indices.insert(indices.end(), {c, c + 1, (c + 2) % count, c + 1, (c + 3) % count, (c + 2) % count});
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->name = fading ? "Transparent Vignette Mesh" : "Opaque Vignette Mesh";
    mesh->SetPositions(positions);
    mesh->SetUVs(0, uvs);
    mesh->SetIndices(indices);
    // The shader moves the vertices, so their stored positions say nothing of where the ring
    // appears; the huge bounds keep it from being culled.
    mesh->SetLocalBounds(Bounds::FromCenterSize({}, Vector3::One() * kBoundsSize));
    mesh->discardAfterUpload = true;
    return mesh;
}

void KVVignette::OnCreate() {
    _Camera = GetNode().GetComponentInParents<Camera>(Inactive::Include);
    // Both renderers must exist before the next two calls, which assign meshes and materials to
    // them.
    mOpaqueRenderer = AddRing(GetNode(), "Opaque Vignette");
    mTransparentRenderer = AddRing(GetNode(), "Transparent Vignette");
    BuildMeshes();
    CreateMaterials();
}

void KVVignette::BuildMeshes() {
    const int triangles = GetTriangleCount(MeshComplexity);
    mOpaqueRenderer->mesh = BuildRing(triangles, false);
    mTransparentRenderer->mesh = BuildRing(triangles, true);
}

void KVVignette::CreateMaterials() {
    if (!VignetteShader) {
        VignetteShader = Shader::Find(kShaderName);
    }
    // Both materials then stay null, which OnLateUpdate and ShowRings check before using them.
    if (!VignetteShader) {
        Log::Error("Could not find Vignette Shader! Vignette will not be drawn!");
        return;
    }
    // The engine's materials carry the blending, depth and stencil state that such a shader would read as values.
    if (!mOpaqueMaterial) {
        mOpaqueMaterial = std::make_shared<Material>(VignetteShader);
        mOpaqueMaterial->name = "Opaque Vignette Material";
        mOpaqueMaterial->renderQueue = kOpaqueQueue;
        mOpaqueMaterial->blend = BlendMode::Opaque;
        mOpaqueMaterial->depthWrite = true;
        mOpaqueMaterial->cull = CullMode::None;
    }
    if (!mTransparentMaterial) {
        mTransparentMaterial = std::make_shared<Material>(VignetteShader);
        mTransparentMaterial->name = "Transparent Vignette Material";
        mTransparentMaterial->renderQueue = kTransparentQueue;
        mTransparentMaterial->blend = BlendMode::Alpha;
        mTransparentMaterial->depthWrite = false;
        mTransparentMaterial->cull = CullMode::None;
    }
    // Falloff is read only here, when the component is created.
    mTransparentMaterial->SetKeyword(QUADRATIC_FALLOFF, Falloff == FalloffType::Quadratic);
    mOpaqueRenderer->SetMaterial(mOpaqueMaterial);
    mTransparentRenderer->SetMaterial(mTransparentMaterial);
}

std::array<KVVignette::EyeFrustum, 2> KVVignette::EyeFrustums() const {
    if (!_Camera->eyes) {
        const float tanFovY = TanHalf(_Camera->fieldOfView);
        const EyeFrustum both{{tanFovY * _Camera->Aspect(), tanFovY}, {}};
        return {both, both};
    }
    std::array<EyeFrustum, 2> frustums;
    for (size_t e = 0; e < 2; ++e) {
        // For an eye that sees further left than right, say tanLeft -1.2 and tanRight 0.8, the
        // half width is 1 and the offset 0.2: straight ahead lies right of the middle.
        const EyeView& eye = (*_Camera->eyes)[e];
        const Vector2 tanFov{(eye.tanRight - eye.tanLeft) / 2, (eye.tanUp - eye.tanDown) / 2};
        // Where straight ahead lies in the eye's clip space.
        const Vector2 offset{-(eye.tanRight + eye.tanLeft) / 2 / tanFov.x, -(eye.tanUp + eye.tanDown) / 2 / tanFov.y};
        frustums[e] = {tanFov, offset};
    }
    return frustums;
}

void KVVignette::Refresh() {
    BV_ASSERT(_Camera);
    // Both angles are full cone angles, so 60 and 10 degrees give half angles of 30 and 35, with
    // tangents 0.577 and 0.700. Their sum must stay below 180 degrees, past which the tangent
    // turns negative.
    const float ti = TanHalf(VignetteFieldOfView);
    const float to = TanHalf(VignetteFieldOfView + VignetteFalloffDegrees);
    const float a = VignetteAspectRatio;
    mOpaqueVignetteVisible = false;
    mTransparentVignetteVisible = false;
    const std::array<EyeFrustum, 2> frustums = EyeFrustums();
    for (size_t e = 0; e < 2; ++e) {
        const auto [tanFov, offset] = frustums[e];
        const Vector2 inner{ti * a / tanFov.x, ti / tanFov.y};
        const Vector2 outer{to * a / tanFov.x, to / tanFov.y};
        // Clip space runs from -1 to 1, so this is the distance from the ellipse's centre to the
        // farther side of the view; with ey it gives the farthest corner.
        const float ex = std::abs(offset.x) + 1;
        const float ey = std::abs(offset.y) + 1;
        // A ring shows if that corner lies outside the ring's inner ellipse. One eye is enough,
        // since both share the renderers.
        mTransparentVignetteVisible |= Squared(ex / inner.x) + Squared(ey / inner.y) > 1;
        mOpaqueVignetteVisible |= Squared(ex / outer.x) + Squared(ey / outer.y) > 1;

        // The radius at which an ellipse of the same aspect passes through the farthest corner,
        // plus the margin: centred and with an aspect of 1, 1.01 * 1.414 = 1.428.
        const float r = kBeyondCorner * std::sqrt(Squared(ex / a) + Squared(ey));
        mVectors.opaque0[e] = {a * r, r, offset.x, offset.y};
        // The opaque ring's inner edge is the fading ring's outer edge, so no gap can open between
        // them.
        mVectors.opaque1[e] = mVectors.transparent0[e] = {outer.x, outer.y, offset.x, offset.y};
        mVectors.transparent1[e] = {inner.x, inner.y, offset.x, offset.y};
    }
    mTransparentVignetteVisible &= VignetteFalloffDegrees > 0;
    ApplyToMaterials();
}

// Dereferences both materials, so they must exist; CreateMaterials makes both or neither.
void KVVignette::ApplyToMaterials() {
    const auto apply = [&](Material& material, const std::array<Vector4, 2>& first,
                           const std::array<Vector4, 2>& second, uint8_t stencilValue) {
        material.SetVectorArray(kScaleAndOffset0, first);
        material.SetVectorArray(kScaleAndOffset1, second);
        material.stencilValue = WriteStencil ? stencilValue : 0;
        material.colorWrite = WriteColor;
        material.SetMainColor(VignetteColor);
    };
    apply(*mOpaqueMaterial, mVectors.opaque0, mVectors.opaque1, OpaqueStencilValue);
    apply(*mTransparentMaterial, mVectors.transparent0, mVectors.transparent1, TransparentStencilValue);
    // Without colour the fading ring has no scene to blend over and at most leaves its stencil
    // value, so it moves to the early queue, ahead of what may test that value.
    mTransparentMaterial->renderQueue = WriteColor ? kTransparentQueue : kOpaqueQueue;
}

void KVVignette::OnEnable() {
    if (!_Camera) {
        return;
    }
    _Camera->BeforeRender.Subscribe(*this, [this] { ShowRings(true); });
    _Camera->AfterRender.Subscribe(*this, [this] { ShowRings(false); });
}

void KVVignette::OnLateUpdate() {
    if (_Camera && mOpaqueMaterial) {
        Refresh();
    }
}

void KVVignette::OnDisable() {
    if (_Camera) {
        _Camera->BeforeRender.Unsubscribe(*this);
        _Camera->AfterRender.Unsubscribe(*this);
    }
    // Hides the rings here as well, because AfterRender no longer reaches this component.
    ShowRings(false);
}

void KVVignette::ShowRings(bool shown) {
    if (!mOpaqueRenderer || !mTransparentRenderer) {
        return;
    }
    // The opaque material stands for both, as they are created together.
    const bool drawable = shown && mOpaqueMaterial;
    mOpaqueRenderer->SetEnabled(drawable && mOpaqueVignetteVisible);
    mTransparentRenderer->SetEnabled(drawable && mTransparentVignetteVisible);
}

} // namespace Brickvale
