// Each star is a small quad; its colour's alpha is its brightness, and its place sets its twinkling.
#include "Sky.glsl"

VARYING vec2 vPlace;
VARYING vec4 vColor;

#ifdef VERTEX_STAGE
void main() {
    vec3 world = ToWorld(aPosition);
    float twinkle = 0.8 + 0.2 * sin(uTime * 2.5 + dot(aNormal, vec3(311.0, 173.0, 97.0)));
    vPlace = aUV0.xy * 2.0 - 1.0;
    vec4 color = BodyColor();
    vColor = aColor * vec4(color.rgb, Saturate(color.a * 1.5) * twinkle * AboveHaze(world - uCameraPosition, 0.25));
    gl_Position = ToClip(world);
}
#else
void main() {
    oColor = vec4(vColor.rgb, vColor.a * Saturate(1.6 * (1.0 - length(vPlace))));
}
#endif
