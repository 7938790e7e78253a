// Morphological anti-aliasing, first pass: red marks an edge on a pixel's left, green one below it.
#include "Post.glsl"

#ifndef VERTEX_STAGE
const float kLeastContrast = 0.08;

float ContrastWith(float centre, int x, int y) {
    return abs(Luminance(Neighbour(_MainTex, ivec2(x, y)).rgb) - centre);
}

void main() {
    float centre = Luminance(Neighbour(_MainTex, ivec2(0)).rgb);
    vec2 contrast = vec2(ContrastWith(centre, -1, 0), ContrastWith(centre, 0, -1));
    // Beside a strong edge, the eye misses a weak one.
    float strongest = max(max(contrast.x, contrast.y), max(ContrastWith(centre, 1, 0), ContrastWith(centre, 0, 1)));
    oColor = vec4(step(max(kLeastContrast, 0.5 * strongest), contrast), 0.0, 0.0);
}
#endif
