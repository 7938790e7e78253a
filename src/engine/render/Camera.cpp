/*
 * Keeps the list of enabled cameras, converts between screen, viewport and world, and hands
 * drawing to the backend. The projection and the conversions all take the view's extent from
 * `HalfViewSize`, so a change there moves what is drawn and what is picked together.
 */
#include "engine/render/Camera.h"

#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/render/gl/GlBackend.h"

#include <algorithm>

namespace Engine {
namespace {

std::vector<Camera*> gEnabled;

} // namespace

Camera::~Camera() {
    std::erase(gEnabled, this);
}

Camera* Camera::Main() {
    // If several are marked, the one enabled first wins.
    const auto found = std::ranges::find(gEnabled, true, &Camera::isMain);
    return found == gEnabled.end() ? nullptr : *found;
}

std::span<Camera* const> Camera::All() {
    return gEnabled;
}

Vector2 Camera::PixelSize() const {
    return target ? ToFloat(Vector2Int(target->Width(), target->Height())) : Screen::Size();
}

float Camera::Aspect() const {
    const Vector2 size = PixelSize();
    return size.x / size.y;
}

Matrix4 Camera::ViewMatrix() const {
    return Inverse(Matrix4::Compose(GetNode().Position(), GetNode().Rotation()));
}

Matrix4 Camera::ProjectionMatrix() const {
    const Vector2 half = HalfViewSize(nearClip);
    const auto project = orthographic ? Matrix4::Orthographic : Matrix4::Frustum;
    return project(-half.x, half.x, -half.y, half.y, nearClip, farClip);
}

Vector2 Camera::HalfViewSize(float distance) const {
    // At 90 degrees and distance 2 the half height is tan(45°) * 2 = 2; an orthographic view
    // ignores the distance.
    const float height = orthographic ? orthographicSize : std::tan(fieldOfView * kDegreesToRadians / 2) * distance;
    return {height * Aspect(), height};
}

Vector3 Camera::ViewportToWorldPoint(Vector2 point, float distance) const {
    // Maps 0..1 to -1..1, so 0.75 lies halfway from the centre to the edge.
    const Vector3 local(Scale(point * 2 - Vector2::One(), HalfViewSize(distance)), distance);
    return GetNode().Position() + GetNode().TransformDirection(local);
}

Ray Camera::ScreenPointToRay(Vector2 point) const {
    const Vector2 size = PixelSize();
    return ViewportPointToRay({point.x / size.x, point.y / size.y});
}

Ray Camera::ViewportPointToRay(Vector2 point) const {
    // Sideways offset for each unit forward; orthographic rays are all parallel.
    const Vector2 slope = orthographic ? Vector2() : Scale(point * 2 - Vector2::One(), HalfViewSize(1));
    return {ViewportToWorldPoint(point, nearClip), GetNode().TransformDirection({slope, 1})};
}

Vector3 Camera::WorldToScreenPoint(Vector3 point) const {
    const Vector3 local = GetNode().InverseTransformDirection(point - GetNode().Position());
    const Vector2 half = HalfViewSize(local.z);
    // In perspective, a point level with the camera has no place on the screen. Behind it, the
    // negative half size mirrors x and y, so callers should check z first.
    if (half.y == 0) {
        return {};
    }
    return {Scale(Vector2(local.x / half.x + 1, local.y / half.y + 1) / 2, PixelSize()), local.z};
}

void Camera::Render(const std::shared_ptr<Shader>& replacement) {
    if (GlBackend* backend = Renderer::Backend(); backend && target) {
        backend->DrawCamera(*this, replacement.get());
    }
    // A camera that takes single pictures has no use for the last one's shadow maps and buffers.
    if (!IsActiveAndEnabled()) {
        mGpu = {};
    }
}

void Camera::RenderCube(RenderTarget& cube, uint32_t faceMask) {
    BV_ASSERT(cube.IsCube());
    // Without a backend the cube is left as it was.
    if (GlBackend* backend = Renderer::Backend()) {
        backend->DrawCube(*this, cube, faceMask);
    }
}

void Camera::OnEnable() {
    gEnabled.push_back(this);
}

void Camera::OnDisable() {
    std::erase(gEnabled, this);
}

} // namespace Engine
