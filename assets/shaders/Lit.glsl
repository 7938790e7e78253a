#include "Fog.glsl"
#include "Lighting.glsl"
#include "Shadows.glsl"
#include "Surface.glsl"

uniform vec4 _EmissionColor = vec4(0.0);
uniform float _Gloss = 0.0;

VARYING vec3 vWorldPosition;
VARYING vec3 vNormal;
VARYING vec4 vShadow;

#ifdef VERTEX_STAGE
void main() {
    PassSurface();
    vWorldPosition = ToWorld(aPosition);
    vNormal = NormalToWorld(aNormal);
    vShadow = ShadowCoordinates(vWorldPosition, vNormal);
    gl_Position = ToClip(vWorldPosition);
}
#else
// The share of the directional light, so that with the ambient light a sunlit white stays about white.
const float kDirectShare = 0.55;

vec3 Sheen(vec3 normal, float lightVisibility) {
    vec3 toSurface = normalize(vWorldPosition - uCameraPosition);
    vec3 mirrored = reflect(toSurface, normal);
    float glancing = 1.0 - Saturate(dot(-toSurface, normal));
    float highlight = pow(Saturate(dot(mirrored, uLightDirection)), 24.0) * lightVisibility;
    return texture(uReflections, mirrored).rgb * (0.05 + 0.4 * glancing * glancing) + uLightColor * (0.5 * highlight);
}

void main() {
    oColor = SurfaceColor();
#ifndef SHADOW_PASS
    vec3 normal = normalize(vNormal);
    float lightVisibility = LightVisibility(vShadow);
    oColor.rgb *= AmbientLight(normal) + DirectLight(normal) * (kDirectShare * lightVisibility);
    oColor.rgb += _EmissionColor.rgb;
    if (_Gloss > 0.0) {
        oColor.rgb += _Gloss * Sheen(normal, lightVisibility);
    }
#ifndef NO_FOG
    oColor.rgb = ApplyFog(oColor.rgb, vWorldPosition);
#endif
#endif
}
#endif
