#include "Post.glsl"

// x: the distance in focus; y: the blur at infinity; z: the diameter in pixels of a blur of 1.
uniform vec3 _Lens;
uniform mat4 _InverseProjection;

#ifndef VERTEX_STAGE
// From 0 to 1.
float BlurHere() {
    vec4 view = _InverseProjection * ClipPosition();
    return Saturate(_Lens.y * abs(1.0 - _Lens.x * view.w / view.z));
}
#endif
