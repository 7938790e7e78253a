// One flat colour, for the screen fade.
#include "Vertex.glsl"

uniform vec4 _Color = vec4(1.0);

#ifdef VERTEX_STAGE
// Widens the fade's quad, so that it also fills a wide field of view in a wide window.
const vec3 kSpread = vec3(8.0, 8.0, 1.0);

void main() {
    gl_Position = ToClip(ToWorld(aPosition * kSpread));
}
#else
void main() {
    oColor = clamp(_Color * uTint, 0.0, 1.0);
}
#endif
