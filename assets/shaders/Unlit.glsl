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
#if !defined(NO_FOG) && !defined(SHADOW_PASS)
    oColor.rgb = ApplyFog(oColor.rgb, vWorldPosition);
#endif
}
#endif
