// Fast approximate anti-aliasing: blurs a little along each edge, and never across it.
#include "Post.glsl"

#ifndef VERTEX_STAGE
const float kLeastContrast = 0.06;
const float kLongestSmear = 6.0;

float BrightnessAt(float x, float y) {
    return Luminance(Sample(_MainTex, vUV + vec2(x, y) * _Texel).rgb);
}

vec3 BothWays(vec2 offset) {
    return 0.5 * (Sample(_MainTex, vUV - offset).rgb + Sample(_MainTex, vUV + offset).rgb);
}

void main() {
    oColor = Sample(_MainTex, vUV);
    vec4 corners = vec4(BrightnessAt(-0.5, -0.5), BrightnessAt(0.5, -0.5), BrightnessAt(-0.5, 0.5), BrightnessAt(0.5, 0.5));
    float centre = Luminance(oColor.rgb);
    float darkest = min(centre, min(min(corners.x, corners.y), min(corners.z, corners.w)));
    float brightest = max(centre, max(max(corners.x, corners.y), max(corners.z, corners.w)));
    if (brightest - darkest < kLeastContrast) {
        return;
    }

    vec2 slope = vec2(dot(corners, vec4(-1.0, 1.0, -1.0, 1.0)), dot(corners, vec4(-1.0, -1.0, 1.0, 1.0)));
    vec2 along = vec2(-slope.y, slope.x);
    // The flatter the edge, the longer its steps.
    along = clamp(along / (min(abs(along.x), abs(along.y)) + 0.04), -kLongestSmear, kLongestSmear) * _Texel;
    vec3 near = BothWays(along / 6.0);
    vec3 wide = 0.5 * (near + BothWays(along / 2.0));
    float result = Luminance(wide);
    oColor.rgb = result < darkest || result > brightest ? near : wide;
}
#endif
