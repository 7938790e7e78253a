// A rounded rectangle with smooth edges, a border, and a lip along the bottom that makes it look thick.
#include "Vertex.glsl"

uniform vec4 _Color = vec4(1.0);
uniform vec4 _EdgeColor = vec4(1.0);
uniform float _Radius = 0.0;
uniform float _Border = 0.0;
uniform float _Lip = 0.0;
uniform sampler2D _MainTex;

// The position from the centre (xy) and half the size (zw), in the units of the three lengths above.
VARYING vec4 vShape;

#ifdef VERTEX_STAGE
void main() {
    vShape = aUV0;
    gl_Position = LocalToClip(aPosition);
}
#else
float Inside(vec2 position, vec2 extents, float radius, float pixel) {
    vec2 beyond = abs(position) - extents + radius;
    float outside = length(max(beyond, 0.0)) + min(max(beyond.x, beyond.y), 0.0) - radius;
    return Saturate(0.5 - outside / pixel);
}

void main() {
    float pixel = length(dFdx(vShape.xy));
    vec4 face = _Color;
#ifdef HAS_MAIN_TEXTURE
    face *= texture(_MainTex, 0.5 + 0.5 * vShape.xy / vShape.zw);
#endif
    vec2 lip = vec2(0.0, 0.5 * _Lip);
    float onFace = Inside(vShape.xy - lip, vShape.zw - lip - _Border, max(_Radius - _Border, 0.0), pixel);
    oColor = mix(_EdgeColor, face, onFace) * uTint;
    oColor.a *= Inside(vShape.xy, vShape.zw, _Radius, pixel);
}
#endif
