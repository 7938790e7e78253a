// Stands in for every shader when a camera draws a depth picture: near is white, the far plane black.
#include "Vertex.glsl"

VARYING float vDepth;

#ifdef VERTEX_STAGE
void main() {
    gl_Position = ToClip(ToWorld(aPosition));
    vDepth = gl_Position.z / gl_Position.w * 0.5 + 0.5;
}
#else
void main() {
    oColor = vec4(vec3(1.0 - vDepth), 1.0);
}
#endif
