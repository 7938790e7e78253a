/*
 * Carries a camera's drawn scene through a chain of full-screen passes to its destination.
 * SceneBuffer has to come first in a frame, because the other buffers, the jitter and the depth
 * texture of the passes depend on the target it sets up. Jitter may then shift the view for
 * drawing, and Run takes the picture through history, focus and motion blur, then through
 * compositing and edge smoothing. Buffers and materials are kept by name between frames, as are
 * the last view and the blended history.
 */
#include "engine/render/gl/PostProcessor.h"

#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/gl/GlTexture.h"
#include "engine/render/gl/Painter.h"

#include <array>

namespace Engine {
namespace {

/// Colours are stored as a display shows them, so a stop is this root of two.
constexpr float kDisplayGamma = 2.2f;

constexpr float kSensorHeightMillimetres = 24;
constexpr float kMillimetresPerUnit = 1000;

/// The widest blur circle's diameter, as a share of the picture's height.
constexpr float kWidestBlur = 0.02f;

/// How many times smaller than the picture the levels of the bloom are: the first, the last, and the one that is shown.
constexpr int kFinestGlow = 4;
constexpr int kCoarsestGlow = 16;
constexpr int kShownGlow = 8;

/// Sixteenths of a pixel, spread evenly over it in any four frames running.
constexpr Vector2 kJitterOffsets[] = {{1, -3}, {-1, 3}, {5, 1}, {-3, -5}, {-5, 5}, {-7, -1}, {3, 7}, {7, -7}};

// A buffer that still fits keeps its contents, which the history relies on. Otherwise the pointer
// is replaced, not the target itself, so a holder of the old target can go on reading it.
void Fit(std::shared_ptr<RenderTarget>& buffer, int width, int height, TextureFormat format) {
    if (!buffer || buffer->Width() != width || buffer->Height() != height || buffer->Settings().format != format) {
        buffer = std::make_shared<RenderTarget>(width, height, format);
    }
}

Vector2 TexelOf(const Texture& texture) {
    return {1.0f / static_cast<float>(texture.Width()), 1.0f / static_cast<float>(texture.Height())};
}

} // namespace

PostEffects PostEffects::Of(const Camera& camera) {
    PostEffects effects;
    if (!camera.postProcessing) {
        return effects;
    }
    if (const auto& profile = RenderSettings::Current().postProfile) {
        effects.profile = *profile;
    }
    effects.antiAliasing = camera.antiAliasing;
    // Because HDR is taken up only with bloom or colour adjustments, an HDR picture makes
    // NeedsComposite true and is brought to Rgba8 before SmoothEdges.
    effects.hdr = camera.allowHdr && (effects.profile.bloom.active || effects.profile.colorAdjustments.active);

    // These take the picture for one view from one place.
    if (camera.eyes) {
        effects.profile.motionBlur.active = effects.profile.vignette.active = false;
        // One history and one last view are kept, which can't stand for two eyes at once.
        if (effects.antiAliasing == AntiAliasing::TemporalAntiAliasing) {
            effects.antiAliasing = AntiAliasing::FastApproximateAntialiasing;
        }
    }
    return effects;
}

bool PostEffects::NeedsComposite() const {
    return profile.bloom.active || profile.vignette.active || profile.colorAdjustments.active;
}

bool PostEffects::Any() const {
    return NeedsComposite() || profile.depthOfField.active || profile.motionBlur.active ||
           antiAliasing != AntiAliasing::None;
}

RenderTarget& PostProcessor::SceneBuffer(int width, int height, const PostEffects& effects) {
    const RenderTarget* before = mScene.get();
    Fit(mScene, width, height, effects.hdr ? TextureFormat::Hdr : TextureFormat::Rgba8);
    // A new target means another size or format, and a frame without temporal anti-aliasing leaves
    // the history out of date, so neither may be blended in later. Comparing addresses is enough,
    // as Fit makes the new target while the old one still exists.
    if (mScene.get() != before || effects.antiAliasing != AntiAliasing::TemporalAntiAliasing) {
        mHistory = nullptr;
    }
    return *mScene;
}

RenderTarget& PostProcessor::SpareBuffer(int index) {
    return *GetBuffer(index == 0 ? "Spare" : "OtherSpare", TextureFormat::Rgba8);
}

// Dividing by 16 gives pixels, the texel size makes them a share of the picture, and doubling fits
// clip space, which is 2 wide: an offset of 1 on 1920 pixels becomes 1/15360. Applied after the
// projection, the shift is the same at every depth. The index that advances here also picks the
// buffer in BlendWithHistory.
void PostProcessor::Jitter(View& view) {
    const Vector2 pixels = kJitterOffsets[mJitterIndex++ % std::size(kJitterOffsets)] / 16;
    view.projection = Matrix4::Compose({Scale(pixels, TexelOf(*mScene)) * 2, 0}, {}) * view.projection;
}

void PostProcessor::Run(Painter& painter, const PostEffects& effects, const View& view, const Surface& destination) {
    mPainter = &painter;
    // Comes before the first pass, since Draw hands the reprojection to each of them.
    TrackMotion(view);

    Buffer picture = mScene;
    // Blended before the blurs, so that they don't enter the history and build up from frame to
    // frame.
    if (effects.antiAliasing == AntiAliasing::TemporalAntiAliasing) {
        picture = BlendWithHistory(picture);
    }
    if (effects.profile.depthOfField.active) {
        picture = BlurOutOfFocus(picture, effects.profile.depthOfField, view);
    }
    if (effects.profile.motionBlur.active && mReprojection) {
        picture = BlurMotion(picture, effects.profile.motionBlur);
    }

    // Here Composite is the last pass. It runs even with no effect to apply, as it is what brings
    // the picture to the destination.
    if (effects.antiAliasing == AntiAliasing::None || effects.antiAliasing == AntiAliasing::TemporalAntiAliasing) {
        Composite(*picture, effects, destination);
        return;
    }
    if (effects.NeedsComposite()) {
        const Buffer composed = GetBuffer("Composed", TextureFormat::Rgba8);
        Composite(*picture, effects, Surface::Of(*composed));
        picture = composed;
    }
    SmoothEdges(*picture, effects.antiAliasing, destination);
}

// The key holds a view of the name, so names must outlive the map, as literals do. Format isn't
// part of the key: asking for another one replaces the buffer. Sizes round down but not below 1,
// so 1080 rows at a divisor of 16 become 67.
PostProcessor::Buffer PostProcessor::GetBuffer(std::string_view name, TextureFormat format, int divisor) {
    Buffer& buffer = mBuffers[{name, divisor}];
    Fit(buffer, std::max(mScene->Width() / divisor, 1), std::max(mScene->Height() / divisor, 1), format);
    return buffer;
}

// Materials are kept with the values set on them, so a caller has to set again whatever may differ
// from the last use.
Material& PostProcessor::GetPass(std::string_view shader) {
    std::shared_ptr<Material>& pass = mPasses[shader];
    if (!pass) {
        pass = Material::Create(shader);
    }
    return *pass;
}

void PostProcessor::Draw(Material& pass, RenderTarget& source, const Surface& destination) {
    static const ShaderProperty kTexel = "_Texel";
    static const ShaderProperty kDepth = "_Depth";
    static const ShaderProperty kReprojection = "_Reprojection";

    const Vector2 texel = TexelOf(source);
    pass.SetVector(kTexel, {texel.x, texel.y, 0, 0});
    pass.SetTexture(kDepth, GlTexture::Of(*mScene).Depth());
    pass.SetMatrix(kReprojection, mReprojection.value_or(Matrix4()));
    mPainter->Cover(destination, source, &pass);
}

PostProcessor::Buffer PostProcessor::Draw(Material& pass, RenderTarget& source, Buffer destination) {
    Draw(pass, source, Surface::Of(*destination));
    return destination;
}

// Expects the unshifted view: jitter changes the projection from frame to frame, and a still
// camera would count as moving. With no last view the present one stands in, so the first frame
// counts as still.
void PostProcessor::TrackMotion(const View& view) {
    const View last = std::exchange(mLastView, view).value_or(view);
    if (last.position == view.position && last.rotation == view.rotation && last.projection == view.projection) {
        mReprojection.reset();
        return;
    }
    // Worked out from the difference of the poses, which stays exact far from the origin.
    const Quaternion back = Inverse(last.rotation);
    // Takes a point from this camera's space to the last one's: after a move of one unit straight
    // ahead, what is now 5 ahead was 6 ahead.
    const Matrix4 step = Matrix4::Compose(back * (view.position - last.position), back * view.rotation);
    mReprojection = last.projection * step * Inverse(view.projection);
}

PostProcessor::Buffer PostProcessor::BlendWithHistory(const Buffer& source) {
    Material& pass = GetPass("post/Temporal");
    // Without a history the picture is blended with itself. Two buffers take turns by the parity
    // of the index that Jitter advances, so that the pass doesn't read the buffer it writes.
    pass.SetTexture("_History", mHistory ? mHistory : source);
    mHistory = Draw(pass, *source, GetBuffer(mJitterIndex % 2 ? "OddFrame" : "EvenFrame", source->Settings().format));
    return mHistory;
}

PostProcessor::Buffer PostProcessor::BlurOutOfFocus(const Buffer& source, const PostProcessProfile::DepthOfField& lens,
                                                    const View& view) {
    // The thin lens's blur circle of a point at infinity, in multiples of the widest that is drawn.
    const float beyondLens = std::max(lens.focusDistance * kMillimetresPerUnit - lens.focalLength, 1.0f);
    const float circle = lens.focalLength * lens.focalLength / (lens.aperture * beyondLens);
    // With 50 mm at f/5.6, focused at 10 units and a strength of 1, the circle is 2500 / (5.6 *
    // 9950), about 0.045 mm. Over the 24 mm sensor that is 0.0019 of the height, or 0.09 of the
    // widest blur.
    const float farBlur = lens.strength * circle / kSensorHeightMillimetres / kWidestBlur;
    const float widestPixels = kWidestBlur * static_cast<float>(source->Height());

    Material& measure = GetPass("post/FocusMeasure");
    Material& blur = GetPass("post/FocusBlur");
    Material& merge = GetPass("post/FocusMerge");
    for (Material* pass : {&measure, &blur, &merge}) {
        pass->SetVector("_Lens", {lens.focusDistance, farBlur, widestPixels, 0});
        pass->SetMatrix("_InverseProjection", Inverse(view.projection));
    }
    const TextureFormat format = source->Settings().format;
    const Buffer measured = Draw(measure, *source, GetBuffer("Measured", format, 2));
    merge.SetTexture("_Blurred", Draw(blur, *measured, GetBuffer("Blurred", format, 2)));
    return Draw(merge, *source, GetBuffer("Focused", format));
}

PostProcessor::Buffer PostProcessor::BlurMotion(const Buffer& source, const PostProcessProfile::MotionBlur& blur) {
    Material& pass = GetPass("post/MotionBlur");
    pass.SetFloat("_Intensity", blur.intensity);
    return Draw(pass, *source, GetBuffer("Smeared", source->Settings().format));
}

PostProcessor::Buffer PostProcessor::MakeGlow(RenderTarget& source, const PostProcessProfile::Bloom& bloom) {
    const auto level = [this](int divisor) { return GetBuffer("Glow", TextureFormat::Rgba8, divisor); };

    Material& threshold = GetPass("post/GlowThreshold");
    threshold.SetFloat("_Threshold", bloom.threshold);
    Draw(threshold, source, level(kFinestGlow));

    Material& blur = GetPass("post/GlowBlur");
    // Going down, each level has to overwrite what the last frame left in it. Coming back up, the
    // coarser level is mixed into what the finer one already holds. The levels run 4, 8, 16 and
    // then back to 8.
    blur.blend = BlendMode::Opaque;
    for (int divisor = kFinestGlow; divisor < kCoarsestGlow; divisor *= 2) {
        Draw(blur, *level(divisor), level(2 * divisor));
    }
    blur.blend = BlendMode::Alpha;
    for (int divisor = kCoarsestGlow; divisor > kShownGlow; divisor /= 2) {
        Draw(blur, *level(divisor), level(divisor / 2));
    }
    return level(kShownGlow);
}

void PostProcessor::Composite(RenderTarget& source, const PostEffects& effects, const Surface& destination) {
    const PostProcessProfile& profile = effects.profile;
    const PostProcessProfile::ColorAdjustments& grade = profile.colorAdjustments;

    Material& pass = GetPass("post/Composite");
    pass.SetKeyword("WITH_GLOW", profile.bloom.active);
    pass.SetKeyword("WITH_VIGNETTE", profile.vignette.active);
    pass.SetKeyword("WITH_GRADE", grade.active);
    pass.SetKeyword("WITH_HDR", effects.hdr);
    pass.SetKeyword("RESIZED", source.Width() != destination.width || source.Height() != destination.height);
    pass.SetTexture("_Glow", profile.bloom.active ? MakeGlow(source, profile.bloom) : nullptr);
    pass.SetFloat("_GlowIntensity", profile.bloom.intensity);
    pass.SetFloat("_Vignette", profile.vignette.intensity);
    // One stop doubles the light but multiplies stored values by 2^(1/2.2), about 1.37.
    pass.SetColor("_Gain", grade.filter * std::exp2(grade.postExposure / kDisplayGamma));
    pass.SetFloat("_Contrast", grade.contrast);
    pass.SetFloat("_Saturation", grade.saturation);
    Draw(pass, source, destination);
}

void PostProcessor::SmoothEdges(RenderTarget& source, AntiAliasing mode, const Surface& destination) {
    if (mode == AntiAliasing::FastApproximateAntialiasing) {
        Draw(GetPass("post/EdgeSmear"), source, destination);
        return;
    }
    // Edges are found in the picture and measured in the edge buffer, and the resulting shares go
    // into the blend along with the unchanged source.
    const Buffer edges = Draw(GetPass("post/EdgeFind"), source, GetBuffer("Edges", TextureFormat::Rgba8));
    Material& blend = GetPass("post/EdgeBlend");
    blend.SetTexture("_Shares", Draw(GetPass("post/EdgeMeasure"), *edges, GetBuffer("Shares", TextureFormat::Rgba8)));
    Draw(blend, source, destination);
}

} // namespace Engine
