// Particles that fade with the daylight, as the blocks round them do.
#include "Daylight.glsl"
#include "Fog.glsl"
#include "Surface.glsl"

VARYING vec3 vWorldPosition;

#ifdef VERTEX_STAGE
void main() {
    PassSurface();
    vWorldPosition = ToWorld(aPosition);
    gl_Position = ToClip(vWorldPosition);
}
#else
void main() {
    oColor = SurfaceColor();
    oColor.rgb = ApplyFog(oColor.rgb * Daylight(), vWorldPosition);
}
#endif
