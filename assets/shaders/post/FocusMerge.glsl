// Depth of field, last pass: takes the blurred picture wherever the blur is wider than a pixel or two.
#include "Focus.glsl"

#ifndef VERTEX_STAGE
uniform sampler2D _Blurred;

void main() {
    oColor = Neighbour(_MainTex, ivec2(0));
    oColor.rgb = mix(oColor.rgb, Sample(_Blurred, vUV).rgb, smoothstep(1.0, 3.0, BlurHere() * _Lens.z));
}
#endif
