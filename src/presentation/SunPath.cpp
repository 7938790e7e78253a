/*
 * Interpolates the angle over seven keys from -0.75 pi to 1.25 pi, one full turn, so hours 0 and
 * 24 point the same way.
 */
#include "presentation/SunPath.h"

#include "engine/math/KeyCurve.h"
#include "engine/math/Scalar.h"

using namespace Engine;

namespace Brickvale {

float SunAngleAt(float hour) {
    static const KeyCurve path = [] {
        KeyCurve curve{{0, -0.75f * kPi}, {4, -0.25f * kPi}, {6, 0},           {12, 0.33f * kPi},
                       {18, 0.66f * kPi}, {22, kPi},         {24, 1.25f * kPi}};
        curve.SmoothTangents();
        return curve;
    }();
    return path.Evaluate(hour);
}

} // namespace Brickvale
