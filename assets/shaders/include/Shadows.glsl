// The engine defines RECEIVE_SHADOWS only for what lies within the shadow distance; elsewhere these cost nothing.
#include "Common.glsl"

#ifdef RECEIVE_SHADOWS
uniform sampler2DShadow uShadowMap;
#endif

// For the vertex stage: the place in the shadow map, with the strength of shadows there in w.
vec4 ShadowCoordinates(vec3 worldPosition, vec3 worldNormal) {
#ifdef RECEIVE_SHADOWS
    vec3 lifted = worldPosition + worldNormal * (1.5 * uShadowTexelSize);
    float nearness = 5.0 * (1.0 - distance(worldPosition, uCameraPosition) / uShadowDistance);
    return vec4((uShadowMatrix * vec4(lifted, 1.0)).xyz, nearness);
#else
    return vec4(0.0);
#endif
}

// For the fragment stage: the share of the directional light that arrives.
float LightVisibility(vec4 coordinates) {
#ifdef RECEIVE_SHADOWS
    float lit = textureLod(uShadowMap, coordinates.xyz, 0.0);
    return mix(1.0, lit, Saturate(coordinates.w) * uShadowStrength);
#else
    return 1.0;
#endif
}
