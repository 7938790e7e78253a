// The colour of the standard materials, before light and fog.
#include "Vertex.glsl"

uniform vec4 _Color = vec4(1.0);
uniform vec4 _MainTexTransform = vec4(1.0, 1.0, 0.0, 0.0);
uniform float _Cutoff = 0.5;
uniform sampler2D _MainTex;

VARYING vec4 vColor;
VARYING vec2 vUV;

#ifdef VERTEX_STAGE
void PassSurface() {
    vColor = aColor * _Color * uTint;
    vUV = aUV0.xy * _MainTexTransform.xy + _MainTexTransform.zw;
}
#else
vec4 SurfaceColor() {
    vec4 color = vColor;
#ifdef HAS_MAIN_TEXTURE
    color *= texture(_MainTex, vUV);
#endif
#ifdef ALPHA_TEST
    if (color.a < _Cutoff * uTint.a) {
        discard;
    }
#endif
    return color;
}
#endif
