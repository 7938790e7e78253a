#include "Common.glsl"

// The sky as the active reflection probe last saw it.
uniform samplerCube uReflections;

vec3 AmbientLight(vec3 worldNormal) {
    return mix(uAmbientGround, uAmbientSky, worldNormal.y * 0.5 + 0.5);
}

// Before shadows.
vec3 DirectLight(vec3 worldNormal) {
    return uLightColor * max(dot(worldNormal, uLightDirection), 0.0);
}
