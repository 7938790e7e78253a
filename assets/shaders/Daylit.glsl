// Particles that fade with the daylight, as the blocks round them do.
#include "Fog.glsl"
#include "Surface.glsl"

uniform vec3 _SunLight = vec3(1.0);

VARYING vec3 vWorldPosition;

#ifdef VERTEX_STAGE
void main() {
    PassSurface();
    vWorldPosition = ToWorld(aPosition);
    gl_Position = ToClip(vWorldPosition);
}
#else
const vec3 kLeastLight = vec3(0.3, 0.32, 0.4);

void main() {
    oColor = SurfaceColor();
    oColor.rgb = ApplyFog(oColor.rgb * clamp(_SunLight, kLeastLight, vec3(1.0)), FogVisibility(vWorldPosition));
}
#endif
