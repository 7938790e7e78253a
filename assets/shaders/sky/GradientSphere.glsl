// The older sky's gradient sphere, seen from inside. _MainTex has eight rows from the ground up: three of ground, two
// of the atmosphere at the horizon, one of the lower and two of the upper sky.
#include "Vertex.glsl"

uniform sampler2D _MainTex;

VARYING float vHeight;

#ifdef VERTEX_STAGE
void main() {
    vHeight = normalize(aPosition).y;
    gl_Position = ToClip(ToWorld(aPosition));
}
#else
void main() {
    // The horizon lies between rows 3 and 4; the zenith at the top.
    float row = vHeight < 0.0 ? 4.0 + 1.5 * vHeight : 4.0 + 4.0 * sqrt(vHeight);
    oColor = vec4(textureLod(_MainTex, vec2(0.5, row / 8.0), 0.0).rgb, 1.0);
}
#endif
