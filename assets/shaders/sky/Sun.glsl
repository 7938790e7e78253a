// A disc in a halo, on a quad. _Color gives the hue, and its strength how far the disc outshines white.
#include "Sky.glsl"

VARYING vec2 vPlace;
VARYING vec3 vFromCamera;

#ifdef VERTEX_STAGE
void main() {
    vec3 world = ToWorld(aPosition);
    vPlace = aUV0.xy * 2.0 - 1.0;
    vFromCamera = world - uCameraPosition;
    gl_Position = ToClip(world);
}
#else
const float kDiscRadius = 0.2;

void main() {
    float strength = max(_Color.r, 1e-4);
    vec3 hue = _Color.rgb / strength;
    float reach = length(vPlace);
    float disc = 1.0 - smoothstep(kDiscRadius - 0.012, kDiscRadius + 0.012, reach);
    float halo = Saturate(1.0 - reach);
    halo *= halo * 0.75;

    vec3 color = mix(mix(hue, vec3(1.0, 0.98, 0.85), 0.6), (hue * 0.45 + 0.62) * (1.0 + 0.12 * strength), disc);
    oColor = vec4(color, max(disc, halo) * Saturate(strength * 25.0) * AboveHaze(vFromCamera, 0.03));
}
#endif
