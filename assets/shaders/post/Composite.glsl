// Bloom, colour adjustments, the curve that brings HDR into range, and the vignette, all in one pass.
#include "Post.glsl"

#ifndef VERTEX_STAGE
uniform sampler2D _Glow;
uniform float _GlowIntensity;
uniform float _Vignette;
uniform vec3 _Gain;
uniform float _Contrast;
uniform float _Saturation;

// Colours are left alone up to here, and bent towards 1 above.
const float kShoulder = 0.85;

void main() {
#ifdef RESIZED
    oColor = Sample(_MainTex, vUV);
#else
    oColor = texelFetch(_MainTex, ivec2(gl_FragCoord.xy), 0);
#endif
    vec3 color = oColor.rgb;
#ifdef WITH_GLOW
    color += Sample(_Glow, vUV).rgb * (2.0 * _GlowIntensity);
#endif
#ifdef WITH_GRADE
    color *= _Gain;
    color = mix(vec3(Luminance(color)), color, _Saturation);
    // An S-curve, which leaves black and white where they are.
    vec3 inRange = clamp(color, 0.0, 1.0);
    color += (_Contrast - 1.0) * 2.0 * inRange * (1.0 - inRange) * (2.0 * inRange - 1.0);
#endif
#ifdef WITH_HDR
    vec3 over = max(color - kShoulder, 0.0);
    color += over / (1.0 + over / (1.03 - kShoulder)) - over;
#endif
#ifdef WITH_VIGNETTE
    vec2 fromCentre = vUV - 0.5;
    float corner = 2.0 * dot(fromCentre, fromCentre);
    color *= 1.0 - _Vignette * corner * corner;
#endif
    oColor.rgb = color;
}
#endif
