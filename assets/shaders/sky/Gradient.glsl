// The sky box. _MainTex has twelve rows, of which 5 to 11 run from the horizon to the zenith. At and below the horizon
// the sky is the fog, so the land melts into it.
#include "Fog.glsl"
#include "Vertex.glsl"

uniform sampler2D _MainTex;

VARYING vec3 vDirection;

#ifdef VERTEX_STAGE
void main() {
    vDirection = aPosition;
    gl_Position = ToClip(ToWorld(aPosition));
}
#else
void main() {
    vec3 direction = normalize(vDirection);
    float height = max(direction.y, 0.0);
    float row = 5.5 + 5.5 * height * (1.7 - 0.7 * height);
    vec3 sky = textureLod(_MainTex, vec2(0.5, row / 12.0), 0.0).rgb;
    oColor = vec4(mix(uFogColor, sky, Clearness(direction)), 1.0);
}
#endif
