// Bloom: blurs one level into the next smaller, or blends it back over the next larger.
#include "Post.glsl"

#ifndef VERTEX_STAGE
const float kCoarseShare = 0.65;

void main() {
    vec2 across = vec2(_Texel.x, -_Texel.y);
    vec4 sum = Sample(_MainTex, vUV - _Texel) + Sample(_MainTex, vUV + _Texel) + Sample(_MainTex, vUV - across) +
               Sample(_MainTex, vUV + across);
    oColor = vec4(0.25 * sum.rgb, kCoarseShare);
}
#endif
