// The vertex stage of a pass that covers its target with one triangle.
#include "Common.glsl"

uniform sampler2D _MainTex;

VARYING vec2 vUV;

#ifdef VERTEX_STAGE
void main() {
    vUV = vec2(gl_VertexID & 1, gl_VertexID >> 1) * 2.0;
    gl_Position = vec4(vUV * 2.0 - 1.0, 0.0, 1.0);
}
#endif
