#include "Common.glsl"

// How much of a surface shows through the fog, from 0 to 1. Meshes of small triangles ask once for each vertex.
float FogVisibility(vec3 worldPosition) {
    float range = distance(worldPosition, uCameraPosition);
    float thickness = uFogDensity * range;
    float edge = 1.0 - smoothstep(0.72, 1.0, distance(worldPosition.xz, uCameraPosition.xz) * uFogEdge);
    float veil = 1.0 - 0.35 * uFogSkyCover;
    return exp(-thickness * thickness) * Saturate(uFogLinear.x * range + uFogLinear.y) * edge * veil;
}

// How far a direction lies above the haze of the horizon, from 0 to 1. The haze climbs on the side of a low sun.
float Clearness(vec3 direction) {
    float towardsLight = Saturate(dot(direction, uLightDirection));
    towardsLight *= towardsLight;
    float glow = towardsLight * towardsLight * Saturate(1.0 - 2.0 * uLightDirection.y);
    return smoothstep(0.0, 1.0, direction.y / (0.22 + 0.3 * glow)) * (1.0 - uFogSkyCover);
}

vec3 FogColor(vec3 worldPosition) {
    return mix(uFogColor, uFogSkyColor, Clearness(normalize(worldPosition - uCameraPosition)));
}

vec3 ApplyFog(vec3 color, vec3 worldPosition) {
    return mix(FogColor(worldPosition), color, FogVisibility(worldPosition));
}
