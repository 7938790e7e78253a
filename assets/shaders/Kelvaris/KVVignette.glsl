// The rings of the field-of-view vignette. They are placed in clip space, on the near plane, by the scale and offset of
// the eye that is being drawn: the first vector for vertices whose first texture coordinate is 0, else the second.
#include "Vertex.glsl"

uniform vec4 _ScaleAndOffset0[2];
uniform vec4 _ScaleAndOffset1[2];
uniform vec4 _Color = vec4(0.0);

VARYING float vOpacity;

#ifdef VERTEX_STAGE
void main() {
    int eye = int(uEye);
    vec4 placement = aUV0.x < 0.5 ? _ScaleAndOffset0[eye] : _ScaleAndOffset1[eye];
    vOpacity = aUV0.y;
    gl_Position = vec4(aPosition.xy * placement.xy + placement.zw, -1.0, 1.0);
}
#else
void main() {
#ifdef QUADRATIC_FALLOFF
    float opacity = vOpacity * vOpacity;
#else
    float opacity = vOpacity;
#endif
    oColor = vec4(_Color.rgb, opacity);
}
#endif
