// A curtain of light: u runs along it, v from its hem up. _Color is the hem's colour.
#include "Sky.glsl"

VARYING vec2 vUV;
VARYING float vStrength;

#ifdef VERTEX_STAGE
void main() {
    float along = aUV0.x;
    float fold = sin(along * 17.0 + uTime * 0.21) + 0.6 * sin(along * 31.0 - uTime * 0.34);
    vec3 world = ToWorld(aPosition * (1.0 + vec3(0.05, -0.03, 0.05) * fold));
    gl_Position = ToClip(world);

    float rays = 0.62 + 0.22 * sin(along * 160.0 + uTime * 0.5) + 0.16 * sin(along * 67.0 - uTime * 0.8);
    vUV = aUV0.xy;
    float strength = BodyColor().a;
    vStrength = rays * sin(along * 3.14159) * AboveHaze(world - uCameraPosition, 0.2) * strength / (0.6 + strength);
}
#else
const vec3 kCrownColor = vec3(0.55, 0.25, 0.9);

void main() {
    float fading = 1.0 - vUV.y;
    oColor = vec4(mix(BodyColor().rgb, kCrownColor, vUV.y), vStrength * smoothstep(0.0, 0.14, vUV.y) * fading * fading);
}
#endif
