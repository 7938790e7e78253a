#include "Common.glsl"

// How much of a surface shows through the fog, from 0 to 1. Meshes of small triangles ask once for each vertex.
float FogVisibility(vec3 worldPosition) {
    float range = distance(worldPosition, uCameraPosition);
    float thickness = uFogDensity * range;
    float edge = 1.0 - smoothstep(0.72, 1.0, distance(worldPosition.xz, uCameraPosition.xz) * uFogEdge);
    return exp(-thickness * thickness) * Saturate(uFogLinear.x * range + uFogLinear.y) * edge;
}

vec3 ApplyFog(vec3 color, float visibility) {
    return mix(uFogColor, color, visibility);
}
