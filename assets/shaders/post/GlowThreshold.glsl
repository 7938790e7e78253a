// Bloom, first pass: what is brighter than the threshold, at a quarter of the size.
#include "Post.glsl"

#ifndef VERTEX_STAGE
uniform float _Threshold;

const float kKnee = 0.2;

void main() {
    vec3 color = 0.5 * (Sample(_MainTex, vUV - _Texel).rgb + Sample(_MainTex, vUV + _Texel).rgb);
    float brightness = max(color.r, max(color.g, color.b));
    float excess = max(brightness - _Threshold, 0.0);
    // Half of it, so that a byte holds an excess of up to 2.
    oColor = vec4(color * (0.5 * excess * Saturate(excess / kKnee) / max(brightness, 1e-3)), 1.0);
}
#endif
