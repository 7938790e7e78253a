// Smears each pixel along the way that the camera's motion has taken it.
#include "Post.glsl"

#ifndef VERTEX_STAGE
uniform float _Intensity;

const int kSamples = 6;
const float kLongestSmear = 0.04;

void main() {
    vec2 smear = (LastFrameUV() - vUV) * _Intensity;
    smear *= min(1.0, kLongestSmear / max(length(smear), 1e-6));
    // Neighbouring pixels sample at different phases, which hides the steps between the samples.
    float phase = fract(dot(gl_FragCoord.xy, vec2(0.5, 0.25)));
    oColor = vec4(0.0);
    for (int i = 0; i < kSamples; ++i) {
        oColor += Sample(_MainTex, vUV + smear * ((float(i) + phase) / float(kSamples) - 0.5)) / float(kSamples);
    }
}
#endif
