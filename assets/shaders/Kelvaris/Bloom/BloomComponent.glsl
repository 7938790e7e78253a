// The two ends of the camera bloom. By itself: how far each channel lies above _Threshold. With ADD_GLOW: the glow,
// which the material's blending adds onto the picture.
#include "FullScreen.glsl"

#ifndef VERTEX_STAGE
uniform float _Threshold;

void main() {
    vec3 color = texture(_MainTex, vUV).rgb;
#ifdef ADD_GLOW
    oColor = vec4(color, 1.0);
#else
    oColor = vec4(max(color - vec3(_Threshold), 0.0), 1.0);
#endif
}
#endif
