// Fades out in the fog rather than taking its colour, which also suits additive blending.
#include "Fog.glsl"
#include "Surface.glsl"

#ifdef VERTEX_STAGE
void main() {
    PassSurface();
    vec3 position = ToWorld(aPosition);
#ifndef NO_FOG
    vColor.a *= FogVisibility(position);
#endif
    gl_Position = ToClip(position);
}
#else
void main() {
    oColor = SurfaceColor();
}
#endif
