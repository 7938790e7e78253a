#include "FullScreen.glsl"

#ifndef VERTEX_STAGE
void main() {
    oColor = texture(_MainTex, vUV);
}
#endif
