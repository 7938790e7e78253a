/*
 * Turns lists of draw items into OpenGL state and draw calls. `Begin` must come first, as it
 * stores the view and uniforms that the draws and their choice of keywords read. `Draw` finds a
 * program for each item; neighbors in the list with equal keys gather in `mBatch` if their meshes
 * share buffers, while other items are drawn at once, after the waiting batch, which keeps the
 * list's order. `Cover` works apart from this and fills a surface from one texture.
 */
#include "engine/render/gl/Painter.h"

#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/gl/GlMesh.h"
#include "engine/render/gl/GlShader.h"

#include <epoxy/gl.h>

namespace Engine {
namespace {

constexpr double kShaderTimePeriod = 3600;
constexpr float kShadowSlopeBias = 1.5f;
constexpr float kShadowDepthBias = 3;

Vector3 Rgb(Color color) {
    return {color.r, color.g, color.b};
}

void Switch(GLenum capability, bool on) {
    on ? glEnable(capability) : glDisable(capability);
}

// `Alpha` weighs the alpha channel by one instead of by itself, so 0.5 drawn over 0 leaves 0.5,
// not 0.25. `Additive` and `Multiply` keep the alpha that is already there.
void SetBlend(BlendMode mode) {
    Switch(GL_BLEND, mode != BlendMode::Opaque);
    switch (mode) {
    case BlendMode::Opaque:
        return;
    case BlendMode::Alpha:
        return glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    case BlendMode::Premultiplied:
        return glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    case BlendMode::Additive:
        return glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    case BlendMode::Multiply:
        return glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE);
    }
}

// Positive values push surfaces away from the eye, negative ones pull them closer. With 0 steps
// the slope has no effect either.
void SetDepthBias(float slope, float steps) {
    Switch(GL_POLYGON_OFFSET_FILL, steps != 0);
    glPolygonOffset(slope, steps);
}

// In the shadow pass the item must have a drawable.
CullMode CullModeOf(const DrawItem& item, Pass pass) {
    const bool twoSided = pass == Pass::Shadow && item.drawable->shadowCasting == ShadowCasting::TwoSided;
    return twoSided ? CullMode::None : item.material->cull;
}

// The sign of the determinant tells: a scale of (-1, 1, 1) gives -1 and mirrors, while (-1, -1, 1)
// gives 1, as two flips make a rotation.
bool Mirrors(const Matrix4& transform) {
    return Dot(Cross(transform.columns[0].XYZ(), transform.columns[1].XYZ()), transform.columns[2].XYZ()) < 0;
}

} // namespace

ViewUniforms ViewUniforms::OfScene() {
    const RenderSettings& settings = RenderSettings::Current();
    return {.time = static_cast<float>(std::fmod(Time::Now(), kShaderTimePeriod)),
            .ambientSky = Rgb(settings.ambientSky),
            .ambientGround = Rgb(settings.ambientGround),
            .fogColor = Rgb(settings.fog.color)};
}

void ViewUniforms::SetLight(const Light& light) {
    lightDirection = -light.GetNode().Forward();
    lightColor = Rgb(light.color) * light.intensity;
    shadowStrength = light.shadowStrength;
}

// Fog that is off leaves the initial values: no density, and a `fogLinear` of (0, 1).
void ViewUniforms::SetFog(const Fog& fog) {
    if (!fog.enabled) {
        return;
    }
    fogSkyCover = fog.skyCover;
    fogSkyColor = Rgb(fog.skyColor.value_or(fog.color));
    fogEdge = fog.edgeDistance > 0 ? 1 / fog.edgeDistance : 0;
    if (fog.mode == FogMode::Linear) {
        // Makes distance * x + y fall from 1 at the start to 0 at the end. From 10 to 50 this
        // gives (-0.025, 1.25), so 1.25 - 0.25 = 1 at 10 and 1.25 - 1.25 = 0 at 50. The lower
        // bound prevents a division by zero when both are equal.
        fogLinear = Vector2(-1, fog.end) / std::max(fog.end - fog.start, kMinDirectionLength);
    } else {
        fogDensity = fog.density;
    }
}

Painter::Painter() : mCopyMaterial(Material::Create("post/Copy")) {
    // Also binds the buffer to the general target, which `glBufferData` writes to.
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, mUniformBuffer.Name());
    glBufferData(GL_UNIFORM_BUFFER, sizeof(mUniforms), &mUniforms, GL_STREAM_DRAW);
    // Rows are uploaded without padding. By default OpenGL expects them to start at multiples of 4
    // bytes, and would misread a one-channel texture 5 pixels wide.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    glDisable(GL_DITHER);
    // The stencil value is written only where the depth test passes too.
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
}

void Painter::Begin(const Surface& surface, const View& view, const ViewUniforms& uniforms) {
    const Vector2 size = ToFloat(Vector2Int(surface.width, surface.height));
    // Rounds both corners instead of the size, so that areas with a common edge neither overlap
    // nor leave a gap: on a width of 1001, both halves round 500.5 to the same pixel.
    const Vector3Int corner = RoundToInt(Vector3(Scale(view.area.Min(), size), 0));
    const Vector3Int extent = RoundToInt(Vector3(Scale(view.area.Max(), size), 0)) - corner;
    surface.Bind();
    glViewport(corner.x, corner.y, extent.x, extent.y);

    mView = view;
    mUniforms = uniforms;
    // From here on the view's own values replace whatever the caller put into these fields.
    mUniforms.view = view.ViewMatrix();
    mUniforms.viewProjection = view.projection * mUniforms.view;
    mUniforms.cameraPosition = view.position;
    mUniforms.viewport = {ToFloat(corner).x, ToFloat(corner).y, ToFloat(extent).x, ToFloat(extent).y};
    mUniforms.eye = view.area.x > 0 ? 1 : 0;
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, mUniformBuffer.Name());
    glBufferData(GL_UNIFORM_BUFFER, sizeof(mUniforms), &mUniforms, GL_STREAM_DRAW);
}

void Painter::Draw(std::span<const DrawItem> items, Pass pass, Shader* replacement) {
    static const uint64_t kBatched = ShaderValues::KeywordBit("BATCHED");
    // Puts the sky at the greatest depth, so a depth test lets it show only where nothing nearer
    // was drawn.
    glDepthRange(pass == Pass::Sky ? 1 : 0, 1);
    for (const DrawItem& item : items) {
        Mesh& mesh = *item.geometry.mesh;
        const bool shares = GlMesh::Shares(mesh);
        Shader& shader = replacement ? *replacement : *item.material->shader;
        GlProgram* program = GlShader::Variant(shader, KeywordsFor(item, pass) | (shares ? kBatched : 0));
        if (!program) {
            continue;
        }
        if (!shares) {
            // Its vertex array takes the place of the shared one.
            FinishBatch();
        }
        GlMesh& gpu = GlMesh::Bind(mesh);
        const bool frontsOnly = SeesOnlyFronts(item, pass);
        // The eye in the mesh's own space, where its runs can be compared with it without
        // transforming them.
        const Vector3 eye = frontsOnly ? Inverse(item.geometry.toWorld).TransformPoint(mView.position) : Vector3();
        const Vector3* facing = frontsOnly ? &eye : nullptr;
        shares ? DrawBatched(item, pass, *program, gpu, facing) : DrawAlone(item, pass, *program, gpu, facing);
    }
    // The key does not include the pass or the view, so no batch may outlast this call.
    FinishBatch();
}

void Painter::DrawBatched(const DrawItem& item, Pass pass, GlProgram& program, GlMesh& mesh, const Vector3* eye) {
    Matrix4 turn = item.geometry.toWorld;
    // Without the translation, copies that differ only in position get equal keys.
    turn.columns[3] = {0, 0, 0, 1};
    const BatchKey key{.program = &program,
                       .material = item.material,
                       .texture = item.geometry.texture,
                       .pool = mesh.Pool(),
                       .cull = CullModeOf(item, pass),
                       .faded = item.faded,
                       .tint = item.geometry.tint,
                       .turn = turn};
    // The number of runs is known only after `AddRuns`, so room is kept for the most there can be.
    // With 120 runs waiting, an item with 8 facing runs counts as 9, and 129 exceeds the 128
    // places, so the batch is drawn first.
    const size_t mostRuns = item.geometry.mesh->FacingRuns(item.subMesh).size() + 1;
    if (!(key == mBatch.key) || mBatch.runs.Size() + mostRuns > GlProgram::kBatchedDraws) {
        // Must precede the state changes, which would otherwise apply to the waiting draws.
        FinishBatch();
        ApplyState(item, pass);
        program.Use(*item.material, item.geometry.texture);
        program.SetObject(item.geometry.toWorld, item.geometry.tint);
        mBatch.key = key;
    }
    const size_t triangles = mesh.AddRuns(*item.geometry.mesh, item.subMesh, eye, mBatch.runs);
    // Fills only the new places: when the runs grow from 3 to 5, entries 3 and 4 get this item's
    // translation.
    mBatch.offsets.resize(mBatch.runs.Size(), item.geometry.toWorld.columns[3]);
    (pass == Pass::Shadow ? statistics.shadowTriangles : statistics.triangles) += triangles;
}

void Painter::DrawAlone(const DrawItem& item, Pass pass, GlProgram& program, GlMesh& mesh, const Vector3* eye) {
    ApplyState(item, pass);
    program.Use(*item.material, item.geometry.texture);
    program.SetObject(item.geometry.toWorld, item.geometry.tint);
    mRuns.Clear();
    const size_t triangles = mesh.AddRuns(*item.geometry.mesh, item.subMesh, eye, mRuns);
    mesh.BindIndices(item.subMesh);
    mRuns.Submit(mesh.GetTopology());
    (pass == Pass::Shadow ? statistics.shadowTriangles : statistics.triangles) += triangles;
    ++statistics.drawCalls;
}

void Painter::FinishBatch() {
    if (mBatch.runs.Size() > 0) {
        // Binding the mesh of the item that ended the batch may have put another pool's vertex
        // array in place.
        mBatch.key.pool->BindVertexArray();
        // A program made for a later item takes the place of the one that the run was set up with.
        mBatch.key.program->Resume();
        mBatch.key.program->SetDrawOffsets(mBatch.offsets);
        mBatch.runs.Submit(Topology::Triangles);
        ++statistics.drawCalls;
    }
    mBatch.runs.Clear();
    mBatch.offsets.clear();
    // Without a program the key matches no item, so the next one sets up its state anew.
    mBatch.key = {};
}

void Painter::Cover(const Surface& surface, Texture& source, const Material* material) {
    // There is no mesh or drawable here, so the steps below must not touch them for
    // `Pass::Screen`.
    const DrawItem item{.geometry = {.texture = &source}, .material = material ? material : mCopyMaterial.get()};
    const std::shared_ptr<Shader>& shader = item.material->shader;
    GlProgram* program = shader ? GlShader::Variant(*shader, KeywordsFor(item, Pass::Screen)) : nullptr;
    if (!program) {
        return;
    }
    surface.Bind();
    ApplyState(item, Pass::Screen);
    program->Use(*item.material, &source);
    // The vertex array has no attributes; the shader has to place the three corners by their
    // number.
    glBindVertexArray(mEmptyVertexArray.Name());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++statistics.drawCalls;
}

bool Painter::SeesOnlyFronts(const DrawItem& item, Pass pass) const {
    // From an eye at infinity, as in an orthographic view, which faces show depends on the direction alone.
    return pass == Pass::Scene && !mView.IsOrthographic() && CullModeOf(item, pass) == CullMode::Back &&
           !item.geometry.mesh->FacingRuns(item.subMesh).empty();
}

uint64_t Painter::KeywordsFor(const DrawItem& item, Pass pass) const {
    static const uint64_t kShadowPass = ShaderValues::KeywordBit("SHADOW_PASS");
    static const uint64_t kReceiveShadows = ShaderValues::KeywordBit("RECEIVE_SHADOWS");
    static const uint64_t kHasMainTexture = ShaderValues::KeywordBit("HAS_MAIN_TEXTURE");

    uint64_t keywords = item.material->KeywordMask() | ShaderGlobals().KeywordMask();
    if (item.geometry.texture || item.material->MainTexture()) {
        keywords |= kHasMainTexture;
    }
    if (pass == Pass::Shadow) {
        // Measured to the nearest point of the bounds, so a large item receives shadows as soon as
        // any part is in range. A shadow distance of 0 excludes every item.
        keywords |= kShadowPass;
    } else if (pass == Pass::Scene && item.drawable && item.drawable->receiveShadows &&
               Distance(item.bounds.ClosestPoint(mView.position), mView.position) < mUniforms.shadowDistance) {
        keywords |= kReceiveShadows;
    }
    return keywords;
}

void Painter::ApplyState(const DrawItem& item, Pass pass) const {
    const Material& material = *item.material;
    const CullMode cull = pass == Pass::Screen ? CullMode::None : CullModeOf(item, pass);
    Switch(GL_CULL_FACE, cull != CullMode::None);
    glCullFace(cull == CullMode::Front ? GL_FRONT : GL_BACK);
    // A mirrored transform reverses the winding and so does a mirrored view; together they cancel
    // out. Clockwise is the front when neither or both mirror, counterclockwise when just one
    // does.
    glFrontFace(Mirrors(item.geometry.toWorld) == mView.IsMirrored() ? GL_CW : GL_CCW);

    // OpenGL writes no depth while the test is off, so a material that only writes depth turns it
    // on too, with a comparison that always passes.
    Switch(GL_DEPTH_TEST, pass != Pass::Screen && (material.depthTest || material.depthWrite));
    glDepthFunc(material.depthTest ? GL_LEQUAL : GL_ALWAYS);
    glDepthMask(material.depthWrite && pass != Pass::Sky);
    if (pass == Pass::Shadow) {
        SetDepthBias(kShadowSlopeBias, kShadowDepthBias);
    } else {
        // A material's positive bias brings it closer to the eye: 2 becomes a slope of -1 and -2
        // steps.
        SetDepthBias(material.depthBias != 0 ? -Sign(material.depthBias) : 0, -material.depthBias);
    }

    // A faded item needs blending even if its material is opaque.
    SetBlend(item.faded ? BlendMode::Alpha : material.blend);
    glColorMask(material.colorWrite, material.colorWrite, material.colorWrite, material.colorWrite);
    // A value of 0 means that the material leaves the stencil buffer alone.
    Switch(GL_STENCIL_TEST, material.stencilValue != 0);
    glStencilFunc(GL_ALWAYS, material.stencilValue, UINT8_MAX);
}

} // namespace Engine
