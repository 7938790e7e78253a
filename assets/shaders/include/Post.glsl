// What every pass of the post-processing may read.
#include "FullScreen.glsl"

// The size of a pixel of _MainTex in texture coordinates.
uniform vec2 _Texel;
uniform sampler2D _Depth;
// From this frame's clip space to the last one's.
uniform mat4 _Reprojection;

#ifndef VERTEX_STAGE
vec4 Sample(sampler2D source, vec2 uv) {
    return textureLod(source, uv, 0.0);
}

// The pixel that lies `offset` from this one, in a source of the target's size.
vec4 Neighbour(sampler2D source, ivec2 offset) {
    return texelFetch(source, clamp(ivec2(gl_FragCoord.xy) + offset, ivec2(0), textureSize(source, 0) - 1), 0);
}

vec4 ClipPosition() {
    return vec4(vec3(vUV, Sample(_Depth, vUV).r) * 2.0 - 1.0, 1.0);
}

// Where this pixel's surface was in the last frame, if it has not moved itself.
vec2 LastFrameUV() {
    vec4 clip = _Reprojection * ClipPosition();
    return clip.xy / max(clip.w, 1e-6) * 0.5 + 0.5;
}
#endif
