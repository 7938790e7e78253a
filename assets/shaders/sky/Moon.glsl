// A cratered disc in a faint halo, on a quad. _Color's alpha fades it in.
#include "Sky.glsl"

VARYING vec2 vPlace;
VARYING vec3 vFromCamera;

#ifdef VERTEX_STAGE
const float kDiscRadius = 0.22;

void main() {
    vec3 world = ToWorld(aPosition);
    vPlace = (aUV0.xy * 2.0 - 1.0) / kDiscRadius;
    vFromCamera = world - uCameraPosition;
    gl_Position = ToClip(world);
}
#else
const vec3 kCraters[5] = vec3[](vec3(-0.35, 0.35, 0.24), vec3(0.38, -0.1, 0.18), vec3(-0.1, -0.5, 0.2),
                                vec3(0.25, 0.55, 0.11), vec3(-0.62, -0.18, 0.1));

float Inside(vec3 circle) {
    return 1.0 - smoothstep(circle.z - 0.025, circle.z + 0.025, distance(vPlace, circle.xy));
}

void main() {
    float shade = 1.0 - Inside(vec3(0.22, 0.14, 1.02));
    for (int i = 0; i < 5; ++i) {
        shade = max(shade, Inside(kCraters[i]));
    }
    float disc = Inside(vec3(0.0, 0.0, 1.0));
    float halo = Saturate(1.0 - length(vPlace) / 4.5);

    vec3 surface = BodyColor().rgb * mix(vec3(1.0), vec3(0.8, 0.83, 0.92), shade);
    oColor = vec4(mix(vec3(0.55, 0.68, 1.0), surface, disc), max(disc, 0.3 * halo * halo));
    oColor.a *= Saturate(BodyColor().a * 3.0) * AboveHaze(vFromCamera, 0.06);
}
#endif
