// Morphological anti-aliasing, last pass: each pixel takes its shares of its neighbours.
#include "Post.glsl"

#ifndef VERTEX_STAGE
uniform sampler2D _Shares;

vec4 Beside(sampler2D source, float x, float y) {
    return Sample(source, vUV + vec2(x, y) * _Texel);
}

void main() {
    vec4 own = Beside(_Shares, 0.0, 0.0);
    vec2 vertical = vec2(own.x, Beside(_Shares, 0.0, 1.0).y);
    vec2 horizontal = vec2(own.z, Beside(_Shares, 1.0, 0.0).w);

    bool isVertical = vertical.x + vertical.y > horizontal.x + horizontal.y;
    vec2 shares = isVertical ? vertical : horizontal;
    vec2 way = isVertical ? vec2(0.0, 1.0) : vec2(1.0, 0.0);
    vec4 centre = Beside(_MainTex, 0.0, 0.0);
    oColor = centre + (Beside(_MainTex, -way.x, -way.y) - centre) * shares.x + (Beside(_MainTex, way.x, way.y) - centre) * shares.y;
}
#endif
