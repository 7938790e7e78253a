// One step of the camera bloom's blur: four taps at the corners of a square round each pixel, summed and scaled by the
// alpha of _TintColor.
#include "FullScreen.glsl"

#ifndef VERTEX_STAGE
uniform sampler2D _RenderTex;
uniform vec4 _TintColor;
// Half the side of the square, in texture coordinates.
uniform vec2 _TapOffset;

void main() {
    vec2 across = vec2(_TapOffset.x, -_TapOffset.y);
    vec4 sum = texture(_RenderTex, vUV - _TapOffset) + texture(_RenderTex, vUV + across) +
               texture(_RenderTex, vUV + _TapOffset) + texture(_RenderTex, vUV - across);
    oColor = vec4(sum.rgb * _TintColor.a, 1.0);
}
#endif
