#pragma once

#include "engine/math/Matrix4.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/DrawList.h"
#include "engine/render/gl/GlMesh.h"
#include "engine/render/gl/GlObject.h"
#include "engine/render/gl/Surface.h"
#include "engine/render/gl/View.h"

#include <memory>
#include <span>

namespace Engine {

class GlProgram;
class Light;
class Shader;
struct Fog;

/// The block `View` of `include/Common.glsl`, in its std140 layout.
struct ViewUniforms {
    Matrix4 viewProjection;
    Matrix4 view;
    Matrix4 shadowMatrix;
    Vector3 cameraPosition;
    float time = 0;
    Vector3 lightDirection = Vector3::Up();
    float shadowStrength = 0;
    Vector3 lightColor;
    float shadowDistance = 0;
    Vector3 ambientSky;
    float shadowTexelSize = 0;
    Vector3 ambientGround;
    float fogDensity = 0;
    Vector3 fogColor;
    float fogSkyCover = 0;
    Vector4 viewport;
    Vector2 fogLinear{0, 1};
    float fogEdge = 0;
    float eye = 0;
    Vector3 fogSkyColor;
    float unused = 0;

    /// The scene's time and ambient light, without a light, shadows or fog.
    static ViewUniforms OfScene();

    void SetLight(const Light& light);
    void SetFog(const Fog& fog);
};

enum class Pass : uint8_t { Scene, Sky, Shadow, Screen };

/// Turns draw items into OpenGL calls.
class Painter {
public:
    RenderStatistics statistics;

    Painter();

    /// Binds the view's area of the surface; holds for the draws that follow.
    void Begin(const Surface& surface, const View& view, const ViewUniforms& uniforms);

    /// `replacement`, if any, stands in for the materials' shaders.
    void Draw(std::span<const DrawItem> items, Pass pass, Shader* replacement = nullptr);

    /// Fills the surface from `source`, through `material` if there is one.
    void Cover(const Surface& surface, Texture& source, const Material* material);

private:
    /// What items must have in common to be drawn in one call from shared buffers.
    struct BatchKey {
        GlProgram* program = nullptr;
        const Material* material = nullptr;
        Texture* texture = nullptr;
        const GlMeshPool* pool = nullptr;
        CullMode cull = CullMode::Back;
        bool faded = false;
        Color tint;
        /// The transform without its translation, which each draw brings along.
        Matrix4 turn;

        bool operator==(const BatchKey&) const = default;
    };

    /// Items of one key, drawn when the next item does not fit or at the end of a list.
    struct Batch {
        BatchKey key;
        DrawRuns runs;
        std::vector<Vector4> offsets;
    };

    void DrawBatched(const DrawItem& item, Pass pass, GlProgram& program, GlMesh& mesh, const Vector3* eye);
    void DrawAlone(const DrawItem& item, Pass pass, GlProgram& program, GlMesh& mesh, const Vector3* eye);
    void FinishBatch();

    /// Whether the item may leave out the runs of triangles that face away from the eye.
    bool SeesOnlyFronts(const DrawItem& item, Pass pass) const;
    uint64_t KeywordsFor(const DrawItem& item, Pass pass) const;
    void ApplyState(const DrawItem& item, Pass pass) const;

    GlObject mUniformBuffer{GlObject::Kind::Buffer};
    GlObject mEmptyVertexArray{GlObject::Kind::VertexArray};
    std::shared_ptr<Material> mCopyMaterial;
    ViewUniforms mUniforms;
    View mView;
    Batch mBatch;
    DrawRuns mRuns;
};

} // namespace Engine
