/*
 * Takes screenshots and turns render targets and height maps into new textures. The work is done
 * on images in main memory: pixels are read back from the renderer or a target, changed one by
 * one, then saved or uploaded as a texture. A supersampled screenshot borrows the main camera for
 * one extra render and gives its target back afterwards.
 */
#include "foundation/graphics/PictureHelpers.h"

#include "engine/core/Application.h"
#include "engine/formats/Image.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

#include <fmt/chrono.h>

namespace KVCommon::KVCommonHelper {

using namespace Engine;

namespace {

/// Only the window shows the screen layer, so a larger picture is the main camera's alone.
Image CaptureScreen(int supersampling) {
    Camera* camera = Camera::Main();
    // Without a main camera there is nothing to render larger, so the picture keeps the window's
    // size whatever was asked for.
    if (supersampling <= 1 || !camera) {
        return GetDevice<Renderer>().Capture();
    }
    const auto picture =
        std::make_shared<RenderTarget>(Screen::Width() * supersampling, Screen::Height() * supersampling);
    // The camera's own target, which may be null, is kept alive here and put back right after the
    // render, so later frames go where they went before.
    const std::shared_ptr<RenderTarget> ownTarget = std::exchange(camera->target, picture);
    camera->Render();
    camera->target = ownTarget;
    return picture->ReadPixels();
}

float ToGamma(float linear) {
    // The sRGB transfer curve: a straight line near black, a power above it. Linear 0.5 becomes
    // about 0.735.
    return linear <= 0.0031308f ? 12.92f * linear : 1.055f * std::pow(linear, 1 / 2.4f) - 0.055f;
}

} // namespace

void DoScreenshot(int supersampling, std::string_view additional) {
    if (!Renderer::IsDrawing()) {
        throw SystemError("There is no picture to take a screenshot of");
    }
    const std::filesystem::path file =
        std::filesystem::current_path() /
        fmt::format("Game_{:%Y%m%d_%H%M%S}{}.png", fmt::localtime(std::time(nullptr)), additional);
    SavePng(CaptureScreen(supersampling), file);
    Log::Info("Saved Screenshot to : {}", file.string());
}

std::shared_ptr<Texture> ToTexture2D(RenderTarget& target, bool linearToGamma, bool mirror) {
    Image picture = target.ReadPixels();
    if (mirror) {
        picture.FlipVertically();
    }
    if (linearToGamma) {
        for (Color32& pixel : picture.Pixels()) {
            const Color linear = ToColor(pixel);
            // Alpha is coverage rather than light, so it stays linear.
            pixel = ToColor32({ToGamma(linear.r), ToGamma(linear.g), ToGamma(linear.b), linear.a});
        }
    }
    return std::make_shared<Texture>(picture);
}

std::shared_ptr<Texture> ConvertToNormalMap(const Texture& heights, float heightmapScale) {
    // The clamped scale becomes a factor from 0 to 30 on the height differences.
    const float steepness = Clamp(heightmapScale, 0.0f, 0.3f) * 100;
    const auto heightAt = [&](int x, int y) {
        // Beyond the border the edge texel is repeated, so the reads stay inside the picture and
        // no false step appears there.
        return Luminance(heights.GetPixel(Clamp(x, 0, heights.Width() - 1), Clamp(y, 0, heights.Height() - 1)));
    };

    Image normals(heights.Width(), heights.Height());
    for (int y = 0; y < normals.Height(); ++y) {
        for (int x = 0; x < normals.Width(); ++x) {
            // Lower minus higher neighbour: ground that rises to the right leans the normal to the
            // left.
            const Vector2 slope(heightAt(x - 1, y) - heightAt(x + 1, y), heightAt(x, y - 1) - heightAt(x, y + 1));
            // Maps -1 to 1 onto 0 to 1. Flat ground gives (0.5, 0.5, 1). With a scale of 0.1 and
            // heights 0.4 on the left and 0.5 on the right, x is -0.1 * 10 = -1, the normal
            // (-0.71, 0, 0.71) and the stored colour about (0.15, 0.5, 0.85).
            const Vector3 encoded = (Normalized(Vector3(slope * steepness, 1)) + Vector3::One()) / 2;
            normals.At(x, y) = ToColor32({encoded.x, encoded.y, encoded.z});
        }
    }
    return std::make_shared<Texture>(normals, TextureSettings{.filter = TextureFilter::Trilinear,
                                                              .wrap = TextureWrap::Repeat,
                                                              .mipLevels = TextureSettings::kAllMipLevels});
}

std::shared_ptr<Mesh> DeepCopy(const Mesh& source) {
    return std::make_shared<Mesh>(source);
}

} // namespace KVCommon::KVCommonHelper
