/*
 * Builds one mesh of camera-facing squares, with four vertices and two triangles for each living
 * particle, anew on each Prepare. The corners are worked out in world space, so the geometry is
 * returned without a matrix. It points at `mSquares`, which the next call with living particles
 * overwrites.
 */
#include "engine/render/ParticleRenderer.h"

#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"

#include <algorithm>

namespace Engine {
namespace {

// Bottom left, bottom right, top left, top right; the indices in Prepare rely on this order.
constexpr Vector2 kCorners[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};

Vector2 SheetUV(const ParticleSettings& settings, int frame, Vector2 corner) {
    const int columns = std::max(settings.sheetColumns, 1);
    const int rows = std::max(settings.sheetRows, 1);
    // Frames count from the top but v from the bottom, so the row is flipped. On a sheet of 4
    // columns and 2 rows, frame 5 is cell (1, 0), which spans u 0.25 to 0.5 and v 0 to 0.5; frame
    // 8 wraps round to frame 0.
    const Vector2 cell = ToFloat(Vector2Int(frame % columns, rows - 1 - frame / columns % rows)) + corner;
    return {cell.x / static_cast<float>(columns), cell.y / static_cast<float>(rows)};
}

Image PaintSoftDot() {
    constexpr int kSide = 32;
    constexpr float kMiddle = (kSide - 1) / 2.0f;
    Image image(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // 0 in the middle, 1 halfway along each side and about 1.41 in the corners. Only alpha
            // fades; the colour stays white.
            const float reach = Distance(ToFloat(Vector2Int(x, y)), Vector2(kMiddle, kMiddle)) / kMiddle;
            image.At(x, y) = ToColor32(Color::White().WithAlpha(SmoothStep(1, 0, reach)));
        }
    }
    return image;
}

} // namespace

ParticleRenderer::ParticleRenderer(std::shared_ptr<Material> material) {
    SetMaterial(material ? std::move(material) : Material::Particle());
}

Geometry ParticleRenderer::Prepare(const Viewpoint& viewpoint) {
    const auto* system = GetNode().GetComponent<ParticleSystem>();
    if (!system || system->Particles().empty()) {
        return {};
    }
    const ParticleSettings& settings = system->settings;
    // Particles simulated in world space already are where they should be drawn.
    const Matrix4 toWorld = settings.space == SimulationSpace::Local ? GetNode().LocalToWorld() : Matrix4();
    // Squares have a single size, so the node's x scale stands for all axes.
    const float scale = GetNode().WorldScale().x;

    std::vector<Vector3> positions;
    std::vector<Color32> colors;
    std::vector<Vector2> uvs;
    std::vector<uint32_t> indices;
    for (const Particle& particle : system->Particles()) {
        const float life = InverseLerp(0, particle.lifetime, particle.age);
        const float size = particle.size * scale * (settings.sizeOverLife ? settings.sizeOverLife->Evaluate(life) : 1);
        const Color fade = settings.colorOverLife ? settings.colorOverLife->Evaluate(life) : Color::White();
        const float cosine = std::cos(particle.rotation * kDegreesToRadians) * size;
        const float sine = std::sin(particle.rotation * kDegreesToRadians) * size;
        // The camera's axes, turned by the particle's rotation and stretched to its size. At 90
        // degrees `right` points down the screen, so positive angles turn clockwise.
        const Vector3 right = viewpoint.right * cosine - viewpoint.up * sine;
        const Vector3 up = viewpoint.right * sine + viewpoint.up * cosine;
        // Half of both sides back, so that the particle sits at the centre of its square.
        const Vector3 bottomLeft = toWorld.TransformPoint(particle.position) - (right + up) / 2;

        const auto first = static_cast<uint32_t>(positions.size());
        for (const Vector2 corner : kCorners) {
            positions.push_back(bottomLeft + right * corner.x + up * corner.y);
            uvs.push_back(SheetUV(settings, particle.frame, corner));
        }
        colors.insert(colors.end(), std::size(kCorners), ToColor32(particle.color * fade));
        indices.insert(indices.end(), {first, first + 2, first + 1, first + 2, first + 3, first + 1});
    }
    // Positions first, as a new particle count drops the other streams.
    mSquares.SetPositions(positions);
    mSquares.SetColors(colors);
    mSquares.SetUVs(0, uvs);
    mSquares.SetIndices(indices);
    return {&mSquares};
}

const std::shared_ptr<Texture>& ParticleRenderer::SoftDot() {
    static const auto dot = std::make_shared<Texture>(PaintSoftDot());
    return dot;
}

} // namespace Engine
