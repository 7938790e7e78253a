#pragma once

#include "engine/core/Event.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Shapes.h"
#include "engine/math/Vector.h"
#include "engine/render/GpuResource.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace Engine {

class Occluder;
class RenderTarget;
class Shader;

enum class ClearMode : uint8_t { Sky, Color, DepthOnly };

enum class AntiAliasing : uint8_t {
    None,
    FastApproximateAntialiasing,
    SubpixelMorphologicalAntiAliasing,
    TemporalAntiAliasing
};

/// One eye of a stereo camera.
struct EyeView {
    /// Local to the camera's node, so that a scaled rig has its eyes further apart.
    Vector3 position;
    Quaternion rotation = Quaternion::Identity();

    /// Tangents of the angles from straight ahead to the edges of the view; left and down are negative.
    float tanLeft = -1;
    float tanRight = 1;
    float tanDown = -1;
    float tanUp = 1;
};

/// Looks along its node's forward axis, whatever the node's scale. While enabled it draws every frame.
class Camera final : public Component {
public:
    /// Vertical, in degrees.
    float fieldOfView = 60;

    bool orthographic = false;

    /// Half the height of an orthographic view.
    float orthographicSize = 5;

    float nearClip = 0.1f;
    float farClip = 1000;

    LayerMask cullingMask = kAllLayers;
    /// Leaves out what it hides, in a view from one eye; shadows are cast all the same.
    Ref<Occluder> occluder;

    ClearMode clearMode = ClearMode::Sky;
    Color backgroundColor{0, 0, 0, 1};

    /// Cameras with a lower depth draw first.
    float depth = 0;

    /// Null draws to the window.
    std::shared_ptr<RenderTarget> target;

    /// Makes this the camera that `Main` returns while it is enabled.
    bool isMain = false;

    /// False leaves out the scene's fog and shadows, as for an icon.
    bool sceneEffects = true;

    /// Keeps colours above 1 for the post-processing, if there is any.
    bool allowHdr = false;

    /// Applies `RenderSettings::postProfile` and `antiAliasing`.
    bool postProcessing = false;
    AntiAliasing antiAliasing = AntiAliasing::None;

    /// Drawn over this camera's finished picture, in order, each while enabled, with a fresh depth buffer and no fog.
    std::vector<Ref<Camera>> overlays;

    /// Set on the members of `overlays`, which never draw by themselves.
    bool isOverlay = false;

    /// When set, the left and the right eye are drawn side by side. Overlays use their base camera's eyes.
    std::optional<std::array<EyeView, 2>> eyes;

    /// When set, it is given the finished picture and must fill the destination (see `Renderer::Blit`).
    std::function<void(RenderTarget& source, RenderTarget& destination)> imageEffect;

    Event<> BeforeRender;
    Event<> AfterRender;

    ~Camera() override;

    /// The enabled camera marked `isMain`, or null.
    static Camera* Main();

    /// The enabled cameras, in the order in which they were enabled.
    static std::span<Camera* const> All();

    /// Of the target, or of the window.
    Vector2 PixelSize() const;
    float Aspect() const;

    /// World space to the camera's, in which it looks along +z.
    Matrix4 ViewMatrix() const;

    /// Camera space to clip space, with depth from -1 to 1.
    Matrix4 ProjectionMatrix() const;

    /// Screen points are pixels from the bottom left; viewport points run from 0 to 1. Rays start on the near plane.
    Ray ScreenPointToRay(Vector2 point) const;
    Ray ViewportPointToRay(Vector2 point) const;

    /// z is the distance in front of the camera, in world units.
    Vector3 WorldToScreenPoint(Vector3 point) const;

    /// Draws into `target` now, also while disabled. `replacement` stands in for the shader of every material.
    /// Does nothing without a target or when nothing can draw.
    void Render(const std::shared_ptr<Shader>& replacement = {});

    /// Draws the faces of `cube` whose bits are set in `faceMask`, as seen from the camera's position.
    void RenderCube(RenderTarget& cube, uint32_t faceMask = 0x3F);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class GlCamera;

    Vector2 HalfViewSize(float distance) const;
    Vector3 ViewportToWorldPoint(Vector2 point, float distance) const;

    GpuSlot mGpu;
};

} // namespace Engine
