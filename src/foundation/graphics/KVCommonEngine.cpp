/*
 * Offers display resolutions, packs floats into four channels and back, and hides drawables while
 * keeping their shadows. Both float formats share one encoder and decoder and differ in their
 * place values and in how the value is first mapped to a fraction. A value must be decoded by the
 * partner of the function that encoded it.
 */
#include "foundation/graphics/KVCommonEngine.h"

#include "engine/core/Application.h"
#include "engine/render/Drawable.h"
#include "foundation/KVMathHelper.h"

namespace KVCommon::KVCommonEngine {

using namespace Engine;

namespace {

constexpr Vector4 kUnitPlaces{1, 255, 65025, 16581375};
constexpr Vector4 kSignedPlaces{1, 255, 65535, 16777215};
constexpr float kSignedRange = 1000;

/// Each channel holds one digit of the value's fraction, less what the next channel holds.
Vector4 Encode(float value, Vector4 places) {
    Vector4 digits;
    for (int channel = 0; channel < 4; ++channel) {
        digits[channel] = KVMathHelper::NFMod(value * places[channel], 1);
    }
    // Taking off the next digit leaves a multiple of 1/255, which a byte holds exactly: 0.5 gives
    // digits of 0.5, and 0.5 - 0.5 / 255 = 127 / 255 in each channel. The last channel has no
    // successor and uses itself.
    return digits - Vector4{digits.y, digits.z, digits.w, digits.w} / 255;
}

float Decode(Vector4 encoded, Vector4 places) {
    return Dot(encoded, {1 / places.x, 1 / places.y, 1 / places.z, 1 / places.w});
}

void SetVisible(std::span<Drawable* const> drawables, bool visible) {
    for (Drawable* drawable : drawables) {
        // Showing sets the mode to On, whatever it was before hiding.
        drawable->shadowCasting = visible ? ShadowCasting::On : ShadowCasting::ShadowsOnly;
    }
}

} // namespace

std::vector<DisplayMode> GetResolutions() {
    const Window* window = FindDevice<Window>();
    // Without a window there are no modes to look through, so the rate stays at 60.
    return window ? GetResolutions(window->DesktopMode(), window->DisplayModes())
                  : GetResolutions({Screen::Width(), Screen::Height()}, {});
}

std::vector<DisplayMode> GetResolutions(DisplayMode desktop, std::span<const DisplayMode> modes) {
    int greatestWidth = 0;
    int refreshRate = 60;
    for (const DisplayMode& mode : modes) {
        // A mode as wide as an earlier one is passed over: 1920 at 60, 1920 at 144, then 2560 at
        // 75 gives 75.
        if (mode.width > greatestWidth) {
            greatestWidth = mode.width;
            refreshRate = std::max(refreshRate, mode.refreshRate);
        }
    }

    std::vector<DisplayMode> resolutions;
    for (const float factor : {1.0f, 0.83f, 0.75f, 0.66f, 0.5f, 0.375f, 0.25f}) {
        const Vector2 size = ToFloat(Vector2Int(desktop.width, desktop.height)) * factor;
        // Fractions are cut off: 1920 x 1080 at 0.83 becomes 1593 x 896.
        resolutions.push_back({TruncateToInt(size.x), TruncateToInt(size.y), refreshRate});
    }
    return resolutions;
}

Color EncodeFloatRGBA(float value) {
    const Vector4 encoded = Encode(value, kUnitPlaces);
    return {encoded.x, encoded.y, encoded.z, encoded.w};
}

float DecodeFloatRGBA(Color encoded) {
    return Decode(encoded.ToVector(), kUnitPlaces);
}

Vector4 EncodeFloatRGBA2(float value) {
    // Adding 1 makes negative values positive, and the encoder keeps just the fraction: -250
    // becomes 0.75, and 250 becomes 1.25, stored as 0.25.
    return Encode(value / kSignedRange + 1, kSignedPlaces);
}

float DecodeFloatRGBA2(Vector4 encoded) {
    const float value = Decode(encoded, kSignedPlaces) * kSignedRange;
    // The upper half of the range stands for negative values: 750 is read as -250.
    return value > kSignedRange / 2 ? value - kSignedRange : value;
}

void SetRenderers(const Node& node, bool visible) {
    SetVisible(node.GetComponents<Drawable>(), visible);
}

void SetRenderersRecursive(const Node& node, bool visible) {
    SetVisible(node.GetComponentsInChildren<Drawable>(), visible);
}

} // namespace KVCommon::KVCommonEngine
