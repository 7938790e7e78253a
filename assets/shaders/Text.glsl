// Glyphs from a distance field, in which 0.5 is the outline.
#include "Vertex.glsl"

uniform sampler2D _MainTex;

VARYING vec2 vUV;
VARYING vec4 vColor;

#ifdef VERTEX_STAGE
void main() {
    vUV = aUV0.xy;
    vColor = aColor * uTint;
    gl_Position = LocalToClip(aPosition);
}
#else
// Twice DistanceField::kSpread.
const float kTexelsPerUnit = 12.0;

float Coverage(vec2 uv, float pixelsPerUnit) {
    return Saturate((texture(_MainTex, uv).r - 0.5) * pixelsPerUnit + 0.5);
}

void main() {
    vec2 across = dFdx(vUV);
    vec2 up = dFdy(vUV);
    float texelsPerPixel = 0.5 * (length(across) + length(up)) * float(textureSize(_MainTex, 0).x);

    // Two samples, each for half a pixel, keep the thin strokes of small text.
    float pixelsPerUnit = max(1.5 * kTexelsPerUnit / texelsPerPixel, 1.0);
    vec2 apart = 0.2 * (across + up);
    float coverage = 0.5 * (Coverage(vUV - apart, pixelsPerUnit) + Coverage(vUV + apart, pixelsPerUnit));
    oColor = vec4(vColor.rgb, vColor.a * coverage);
}
#endif
