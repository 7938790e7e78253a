// Morphological anti-aliasing, second pass: follows each edge to its ends and works out the slanted line behind it.
#include "Post.glsl"

#ifndef VERTEX_STAGE
const int kLongestSearch = 10;

// `kind` picks the channel of the edge that is followed.
int RunLength(ivec2 way, vec2 kind) {
    int run = 0;
    while (run < kLongestSearch && dot(Neighbour(_MainTex, way * (run + 1)).rg, kind) > 0.5) {
        ++run;
    }
    return run;
}

// Half a pixel if the edge turns into this pixel's row at that end, minus a half if into the other one.
float HeightAtEnd(ivec2 end, ivec2 across, vec2 kind) {
    return 0.5 * dot(Neighbour(_MainTex, end).gr - Neighbour(_MainTex, end - across).gr, kind);
}

// x: the share that this pixel takes from the one across the edge; y: the share that it gives.
vec2 Shares(ivec2 along, vec2 kind) {
    if (dot(Neighbour(_MainTex, ivec2(0)).rg, kind) < 0.5) {
        return vec2(0.0);
    }
    int before = RunLength(-along, kind);
    int after = RunLength(along, kind);
    float first = HeightAtEnd(-along * before, along.yx, kind);
    float last = HeightAtEnd(along * (after + 1), along.yx, kind);

    // The line's height over both halves of this pixel; it crosses the edge in the middle of the run.
    vec2 place = 2.0 * (float(before) + vec2(0.25, 0.75)) / float(before + after + 1) - 1.0;
    vec2 height = first * max(-place, 0.0) + last * max(place, 0.0);
    return vec2(dot(max(height, 0.0), vec2(0.5)), dot(max(-height, 0.0), vec2(0.5)));
}

void main() {
    oColor = vec4(Shares(ivec2(1, 0), vec2(0.0, 1.0)), Shares(ivec2(0, 1), vec2(1.0, 0.0)));
}
#endif
