// Depth of field, first pass: the picture at half size, with each pixel's blur in alpha.
#include "Focus.glsl"

#ifndef VERTEX_STAGE
void main() {
    oColor = vec4(Sample(_MainTex, vUV).rgb, BlurHere());
}
#endif
