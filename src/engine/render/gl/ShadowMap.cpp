/*
 * Keeps a directional light's depth pictures across frames and gives the shaders the one to read.
 * Update first has UpdateScenery redraw the large casters if needed, then has AddSmallCasters lay
 * the small ones over a copy, and last binds the result and fills in the uniforms. Sums of hashes,
 * one per item, tell whether a picture still holds the right casters. The small casters and the
 * shadow matrix use the view that the scenery was drawn with, not the one wanted now.
 */
#include "engine/render/gl/ShadowMap.h"

#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/Painter.h"

#include <epoxy/gl.h>

#include <bit>
#include <utility>

namespace Engine {
namespace {

/// As shares of the shadow distance: how far the map reaches to each side and towards the light.
constexpr float kHalfWidth = 1.15f;
constexpr float kReachTowardsLight = 2.2f;

/// How far the camera (as a share of the shadow distance) and the light (in degrees) may stray from a map.
struct Tolerance {
    float distance;
    float degrees;
};

// With a shadow distance of 50, a replacement is begun once the view is 5 units or 0.2 degrees
// off, and is drawn whole in one frame from 30 units or 4 degrees.
constexpr Tolerance kFresh{0.1f, 0.2f};
constexpr Tolerance kUsable{0.6f, 4};

constexpr size_t kTrianglesPerFrame = 20'000;
constexpr float kLargestSmallCaster = 8;
constexpr Bounds kWholeMap{{-1, -1, -1}, {1, 1, 1}};

/// World units by which a shader may move a caster beyond its bounds.
constexpr float kSwayMargin = 0.5f;

enum class Size { Small, Large };

/// Differs whenever the item's shadow could.
uint64_t KeyOf(const DrawItem& item) {
    // Multiplying carries changes only upwards, so the rotation brings high bits back down; it
    // also makes the order of the values count. The matrix goes in bit for bit, so even the
    // slightest movement is taken into account.
    uint64_t key = 0;
    const auto mix = [&key](uint64_t value) { key = std::rotl((key ^ value) * 0x9E3779B97F4A7C15u, 29); };
    mix(item.drawable->Serial());
    mix(item.geometry.mesh->ShapeVersion());
    mix(item.subMesh);
    for (const uint64_t bits : std::bit_cast<std::array<uint64_t, 8>>(item.geometry.toWorld)) {
        mix(bits);
    }
    return key;
}

std::vector<DrawItem> Select(std::span<const DrawItem> casters, const View& view, Size size) {
    const Frustum frustum(view.ViewProjection());
    std::vector<DrawItem> selected;
    for (const DrawItem& item : casters) {
        const bool small = Length(item.bounds.Size()) < kLargestSmallCaster;
        if (small == (size == Size::Small) && frustum.Touches(item.bounds)) {
            selected.push_back(item);
        }
    }
    return selected;
}

uint64_t ContentsOf(std::span<const DrawItem> items) {
    // Wrapping addition doesn't depend on order, and the sums of batches add up to the sum of the
    // whole, which lets DrawMoreScenery build it up over several frames.
    uint64_t sum = 0;
    for (const DrawItem& item : items) {
        sum += KeyOf(item);
    }
    return sum;
}

bool IsWithin(Tolerance tolerance, const View& a, const View& b, float shadowDistance) {
    // The distance between two unit vectors is close to their angle in radians while that is
    // small: 4 degrees come out as 3.999.
    const float turn = Distance(a.GetViewpoint().forward, b.GetViewpoint().forward) * kRadiansToDegrees;
    return turn < tolerance.degrees && Distance(a.position, b.position) < tolerance.distance * shadowDistance;
}

void CopyDepth(const Surface& from, const Surface& to, const Bounds& clipArea) {
    // Clip space from -1 to 1 becomes 0 to the width, so the middle of a map of 2048 is pixel
    // 1024. The map is square, so one factor serves both axes. A blit leaves out its end pixel,
    // hence the 1 added below; 2049 at the far edge is cut back to 2048.
    const float half = static_cast<float>(from.width) / 2;
    const auto toPixel = [half](Vector3 clip) {
        return FloorToInt((kWholeMap.ClosestPoint(clip) + Vector3::One()) * half);
    };
    const Vector3Int low = toPixel(clipArea.min);
    const Vector3Int high = toPixel(clipArea.max);
    const int right = std::min(high.x + 1, from.width);
    const int top = std::min(high.y + 1, from.height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to.framebuffer);
    glBlitFramebuffer(low.x, low.y, right, top, low.x, low.y, right, top, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
}

void BindShadowTexture(const GlObject& texture) {
    glActiveTexture(GL_TEXTURE0 + GlProgram::kShadowMapUnit);
    glBindTexture(GL_TEXTURE_2D, texture.Name());
}

} // namespace

void ShadowMap::Picture::Allocate(int size) {
    if (surface.width == size) {
        return;
    }
    texture = GlObject(GlObject::Kind::Texture);
    BindShadowTexture(texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);

    framebuffer = GlObject(GlObject::Kind::Framebuffer);
    surface = {framebuffer.Name(), size, size};
    surface.Bind();
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture.Name(), 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
}

void ShadowMap::Update(Painter& painter, const Light& light, Vector3 cameraPosition, std::span<const DrawItem> casters,
                       const PipelineSettings& pipeline, ViewUniforms& uniforms) {
    if (mSize != pipeline.shadowMapSize || mDistance != pipeline.shadowDistance) {
        mSize = pipeline.shadowMapSize;
        mDistance = pipeline.shadowDistance;
        // Makes UpdateScenery draw a whole new picture in this frame.
        mHasScenery = false;
    }
    UpdateScenery(painter, PlaceView(light.GetNode().Rotation(), cameraPosition), casters, uniforms);

    // Comes after the drawing, since Allocate binds other textures to the same unit. The filter is
    // set each time because the bound picture may be either of two.
    BindShadowTexture(AddSmallCasters(painter, casters, uniforms).texture);
    const GLint filter = light.shadows == LightShadows::Soft ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);

    const Vector3 half = Vector3::One() / 2;
    // Halving and adding a half takes clip space from -1 to 1 into the 0 to 1 of texture
    // coordinates and depth values.
    uniforms.shadowMatrix = Matrix4::Compose(half, {}, half) * mScenery.view.ViewProjection();
    uniforms.shadowDistance = mDistance;
    uniforms.shadowTexelSize = TexelSize();
}

float ShadowMap::TexelSize() const {
    return 2 * kHalfWidth * mDistance / static_cast<float>(mSize);
}

View ShadowMap::PlaceView(Quaternion lightRotation, Vector3 cameraPosition) const {
    // Whole texels, so that the edges of shadows stay where they are when the map follows the camera.
    const Vector3 centre = lightRotation * (Round(Inverse(lightRotation) * cameraPosition / TexelSize()) * TexelSize());
    const float half = kHalfWidth * mDistance;
    // The near plane is negative, so it lies behind the centre, towards the light: with a distance
    // of 50 the map reaches 110 units that way and 57.5 the other.
    return {centre, lightRotation,
            Matrix4::Orthographic(-half, half, -half, half, -kReachTowardsLight * mDistance, half)};
}

void ShadowMap::UpdateScenery(Painter& painter, const View& wanted, std::span<const DrawItem> casters,
                              const ViewUniforms& uniforms) {
    const bool urgent = !mHasScenery || !IsWithin(kUsable, mScenery.view, wanted, mDistance);
    // A replacement under way is carried on with the view it began with, unless the need is
    // urgent; then it is started over.
    if (urgent || !mDrawnKeys) {
        const bool wellPlaced = !urgent && IsWithin(kFresh, mScenery.view, wanted, mDistance);
        // Casters are selected for the kept picture's own view, since another view could select
        // others and the sums would differ without any change in the scene.
        if (wellPlaced && ContentsOf(Select(casters, mScenery.view, Size::Large)) == mScenery.contents) {
            return;
        }
        mNextScenery.Allocate(mSize);
        mNextScenery.surface.Clear(nullptr);
        mNextScenery.view = wellPlaced ? mScenery.view : wanted;
        mNextScenery.contents = 0;
        mDrawnKeys.emplace();
    }
    if (DrawMoreScenery(painter, casters, uniforms, urgent ? SIZE_MAX : kTrianglesPerFrame)) {
        // The picture that was replaced is not read again, and a new one is cleared anyway before it is drawn.
        mScenery = std::exchange(mNextScenery, {});
        mHasScenery = true;
        mDrawnKeys.reset();
        // The combined picture was copied from the old scenery, so the whole of it has to be
        // copied again. This also covers a change of size, after which its new texture holds
        // nothing defined.
        mSpoiled = kWholeMap;
        mCombined.contents = 0;
    }
}

bool ShadowMap::DrawMoreScenery(Painter& painter, std::span<const DrawItem> casters, const ViewUniforms& uniforms,
                                size_t budget) {
    std::vector<DrawItem> batch;
    size_t triangles = 0;
    for (const DrawItem& item : Select(casters, mNextScenery.view, Size::Large)) {
        // The budget is tested first, so a caster left for a later frame isn't marked as drawn.
        // The one that crosses the budget is still drawn whole: 15,000 and 9,000 triangles both go
        // in, and the next caster waits.
        if (triangles < budget && mDrawnKeys->insert(KeyOf(item)).second) {
            triangles += item.geometry.mesh->IndexCount(item.subMesh) / 3;
            batch.push_back(item);
        }
    }
    mNextScenery.contents += ContentsOf(batch);
    painter.Begin(mNextScenery.surface, mNextScenery.view, uniforms);
    painter.Draw(batch, Pass::Shadow);
    return triangles < budget;
}

const ShadowMap::Picture& ShadowMap::AddSmallCasters(Painter& painter, std::span<const DrawItem> casters,
                                                     const ViewUniforms& uniforms) {
    const std::vector<DrawItem> items = Select(casters, mScenery.view, Size::Small);
    if (items.empty()) {
        return mScenery;
    }
    if (const uint64_t contents = ContentsOf(items); std::exchange(mCombined.contents, contents) != contents) {
        mCombined.Allocate(mSize);
        // Outside the spoiled area the combined picture still equals the scenery, so restoring
        // that area is enough. This has to happen before mSpoiled is set to the area of the new
        // casters.
        CopyDepth(mScenery.surface, mCombined.surface, mSpoiled);
        painter.Begin(mCombined.surface, mScenery.view, uniforms);
        painter.Draw(items, Pass::Shadow);

        Bounds covered = items.front().bounds;
        for (const DrawItem& item : items) {
            covered.Include(item.bounds);
        }
        mSpoiled = covered.Grown(kSwayMargin).Transformed(mScenery.view.ViewProjection());
    }
    return mCombined;
}

} // namespace Engine
