#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/ShaderValues.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

class Shader;
class Texture;

/// Lower queues are drawn first: up to `kLastOpaque` near to far, above it far to near.
namespace RenderQueue {
inline constexpr int kBackground = 1000;
/// Before the plain opaque queue. A shader that discards pixels runs for every pixel that it covers, since its depth is
/// known only once it has run; drawn first, it hides what lies behind it from the shaders of what follows, which test
/// depth before they run.
inline constexpr int kCutout = 1950;
inline constexpr int kOpaque = 2000;
inline constexpr int kLastOpaque = 2500;
inline constexpr int kTransparent = 3000;
inline constexpr int kOverlay = 4000;
} // namespace RenderQueue

enum class BlendMode : uint8_t { Opaque, Alpha, Premultiplied, Additive, Multiply };
enum class CullMode : uint8_t { Back, Front, None };

/// A shader with its values and the way its pixels are written.
class Material : public ShaderValues {
public:
    std::string name;
    std::shared_ptr<Shader> shader;

    int renderQueue = RenderQueue::kOpaque;
    BlendMode blend = BlendMode::Opaque;
    CullMode cull = CullMode::Back;
    bool depthTest = true;
    bool depthWrite = true;
    bool colorWrite = true;

    /// Pulls the surface towards the viewer by this many depth steps, for decals and outlines.
    float depthBias = 0;

    /// Written to the stencil buffer wherever the material draws, unless it is 0.
    uint8_t stencilValue = 0;

    /// Drawn with the sky box, in queue order: behind everything else, and never cut off by the camera's far plane.
    bool inSky = false;

    explicit Material(std::shared_ptr<Shader> shader = {});

    /// A material of the shader `Shader::Find(shaderName)`. Without such a shader it logs an error and draws nothing.
    static std::shared_ptr<Material> Create(std::string_view shaderName);

    /// The standard shaders show "_Color" x "_MainTex" x vertex colour, and know the keywords ALPHA_TEST (drops pixels
    /// with alpha below "_Cutoff") and NO_FOG. A colour with alpha below 1 makes the material transparent.
    static std::shared_ptr<Material> Unlit(Color color = {1, 1, 1, 1}, std::shared_ptr<Texture> texture = {});

    /// Takes the directional light, its shadows and the ambient light. Also reads "_EmissionColor" and "_Gloss" (0..1).
    static std::shared_ptr<Material> Lit(Color color = {1, 1, 1, 1}, std::shared_ptr<Texture> texture = {});

    /// Blended and two-sided, for particles and lines. Without a texture a particle is a plain square.
    static std::shared_ptr<Material> Particle(std::shared_ptr<Texture> texture = {},
                                              BlendMode blend = BlendMode::Alpha);

    std::shared_ptr<Material> Copy() const;

    /// Blends, leaves the depth buffer alone and moves to the transparent queue.
    void MakeTransparent(BlendMode mode = BlendMode::Alpha);

    /// "_Color".
    Color MainColor() const;
    void SetMainColor(Color color);

    /// "_MainTex".
    static ShaderProperty MainTextureProperty();
    std::shared_ptr<Texture> MainTexture() const;
    void SetMainTexture(std::shared_ptr<Texture> texture);

    /// A texture's scale (xy) and offset (zw) reach the shader as the vector `<texture name>Transform`.
    Vector2 TextureOffset(std::string_view texture = "_MainTex") const;
    void SetTextureOffset(Vector2 offset, std::string_view texture = "_MainTex");
};

} // namespace Engine
