#pragma once

#include "engine/math/Color.h"

namespace Engine {

/// The effects applied to cameras with `postProcessing`. One that is not active costs nothing.
struct PostProcessProfile {
    struct Bloom {
        bool active = false;
        float threshold = 1; ///< Brightness above which a pixel glows; without HDR nothing is brighter than 1.
        float intensity = 0.5f;
    };

    struct Vignette {
        bool active = false;
        float intensity = 0.3f; ///< How much of the light the corners lose.
    };

    struct DepthOfField {
        bool active = false;
        float focusDistance = 10; ///< World units.
        float aperture = 5.6f;    ///< The f-number: smaller blurs more.
        float focalLength = 50;   ///< Millimetres: longer blurs more.
        float strength = 1;       ///< Scales the blur that such a lens would give.
    };

    struct MotionBlur {
        bool active = false;
        float intensity = 0.5f; ///< The share of the camera's motion in one frame that is smeared.
    };

    struct ColorAdjustments {
        bool active = false;
        float postExposure = 0; ///< Stops.
        float contrast = 1;
        float saturation = 1;
        Color filter{1, 1, 1, 1};
    };

    Bloom bloom;
    Vignette vignette;
    DepthOfField depthOfField;
    MotionBlur motionBlur;
    ColorAdjustments colorAdjustments;
};

} // namespace Engine
