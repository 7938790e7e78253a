#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Engine {
class Camera;
class Material;
class Mesh;
class MeshRenderer;
class Shader;
} // namespace Engine

namespace Brickvale {

/// Covers what lies outside a cone round the view's axis with an opaque ring, and fades into it across a second ring,
/// for one camera, mono or stereo. Nothing behind the opaque ring is shaded, which also spares the headset's edges.
/// It draws for the camera on its node, or else on the nearest node above. Main thread only.
class KVVignette final : public Engine::Component {
public:
    enum class MeshComplexityLevel : int32_t { VerySimple, Simple, Normal, Detailed, VeryDetailed };
    enum class FalloffType : int32_t { Linear, Quadratic };

    static constexpr const char* QUADRATIC_FALLOFF = "QUADRATIC_FALLOFF";

    /// Null looks up "Kelvaris/KVVignette".
    std::shared_ptr<Engine::Shader> VignetteShader;
    MeshComplexityLevel MeshComplexity = MeshComplexityLevel::Normal;
    FalloffType Falloff = FalloffType::Linear;

    /// Degrees: the clear cone, and the width of the fade beyond it.
    float VignetteFieldOfView = 60;
    float VignetteFalloffDegrees = 10;

    /// Widens both rings by this factor.
    float VignetteAspectRatio = 1;

    Engine::Color VignetteColor;

    bool WriteStencil = false;
    uint8_t OpaqueStencilValue = 0;
    uint8_t TransparentStencilValue = 0;
    bool WriteColor = true;

    /// Scale (xy) and offset (zw) of each ring's outer and inner edge, in each eye's clip space; see `Refresh`.
    struct EyeVectors {
        std::array<Engine::Vector4, 2> opaque0;
        std::array<Engine::Vector4, 2> opaque1;
        std::array<Engine::Vector4, 2> transparent0;
        std::array<Engine::Vector4, 2> transparent1;
    };

    /// Triangles, which are as many as vertices, in each ring.
    static int GetTriangleCount(MeshComplexityLevel level);

    /// A ring of unit radius: vertex 2i is the outer edge and 2i + 1 the inner one, told apart by the first texture
    /// coordinate; the second is the opacity.
    static std::shared_ptr<Engine::Mesh> BuildRing(int triangles, bool fading);

    /// Works out the vectors and which rings show, as it does once a frame. Needs a camera.
    void Refresh();

    const EyeVectors& Vectors() const { return mVectors; }
    bool OpaqueVisible() const { return mOpaqueVignetteVisible; }
    bool TransparentVisible() const { return mTransparentVignetteVisible; }

    /// Null without a shader.
    const Engine::Material* OpaqueMaterial() const { return mOpaqueMaterial.get(); }
    const Engine::Material* TransparentMaterial() const { return mTransparentMaterial.get(); }

    /// Builds the rings again after a change of `MeshComplexity`.
    void BuildMeshes();

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnLateUpdate() override;
    void OnDisable() override;

private:
    struct EyeFrustum {
        Engine::Vector2 tanFov;
        Engine::Vector2 offset;
    };

    std::array<EyeFrustum, 2> EyeFrustums() const;
    void CreateMaterials();
    void ApplyToMaterials();
    void ShowRings(bool shown);

    Engine::Ref<Engine::Camera> _Camera;
    Engine::Ref<Engine::MeshRenderer> mOpaqueRenderer;
    Engine::Ref<Engine::MeshRenderer> mTransparentRenderer;
    std::shared_ptr<Engine::Material> mOpaqueMaterial;
    std::shared_ptr<Engine::Material> mTransparentMaterial;
    EyeVectors mVectors;
    bool mOpaqueVignetteVisible = false;
    bool mTransparentVignetteVisible = false;
};

} // namespace Brickvale
