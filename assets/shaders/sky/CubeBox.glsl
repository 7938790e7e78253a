// A sky box that shows the cube map _Tex in every direction.
#include "Vertex.glsl"

uniform samplerCube _Tex;

VARYING vec3 vDirection;

#ifdef VERTEX_STAGE
void main() {
    vDirection = aPosition;
    gl_Position = ToClip(ToWorld(aPosition));
}
#else
void main() {
    oColor = vec4(texture(_Tex, vDirection).rgb, 1.0);
}
#endif
