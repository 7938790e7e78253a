// Temporal anti-aliasing: averages frames that were each shifted by a fraction of a pixel.
#include "Post.glsl"

#ifndef VERTEX_STAGE
uniform sampler2D _History;

const float kHistoryShare = 0.88;
const ivec2 kSides[4] = ivec2[](ivec2(-1, 0), ivec2(1, 0), ivec2(0, -1), ivec2(0, 1));

void main() {
    vec4 now = Neighbour(_MainTex, ivec2(0));
    vec4 darkest = now;
    vec4 brightest = now;
    for (int i = 0; i < 4; ++i) {
        vec4 side = Neighbour(_MainTex, kSides[i]);
        darkest = min(darkest, side);
        brightest = max(brightest, side);
    }
    // A past colour that is no longer found round here belongs to something that has moved away.
    vec2 uv = LastFrameUV();
    vec4 past = clamp(Sample(_History, uv), darkest, brightest);
    oColor = mix(now, past, uv == clamp(uv, 0.0, 1.0) ? kHistoryShare : 0.0);
}
#endif
