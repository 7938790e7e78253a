// Depth of field, second pass: averages over the blur circle, leaving out what is sharper than its distance allows.
#include "Focus.glsl"

#ifndef VERTEX_STAGE
const int kSamples = 12;
const float kGoldenAngle = 2.39996;

void main() {
    vec4 centre = Sample(_MainTex, vUV);
    // A quarter of the diameter, since these pixels are twice the size.
    vec2 reach = _Texel * (0.25 * _Lens.z);
    vec4 sum = vec4(centre.rgb, 1.0);
    for (int i = 0; i < kSamples; ++i) {
        float radius = sqrt((float(i) + 0.5) / float(kSamples)) * centre.a;
        float angle = float(i) * kGoldenAngle;
        vec4 other = Sample(_MainTex, vUV + vec2(cos(angle), sin(angle)) * radius * reach);
        sum += vec4(other.rgb, 1.0) * Saturate(other.a / max(radius, 1e-3));
    }
    oColor = sum / sum.a;
}
#endif
