// Each cloud is a quad twice as wide as high, on which a row of puffs stands on a flat base. The vertex colour holds
// random numbers that shape it. The clouds circle the viewer once an hour, so they are back when uTime starts again.
#include "Sky.glsl"

uniform vec3 _MainColor = vec3(1.0);

VARYING vec2 vPlace;
VARYING float vVisibility;
flat VARYING vec4 vRadii;
flat VARYING vec3 vLit;
flat VARYING vec3 vShaded;

#ifdef VERTEX_STAGE
const float kRadiansPerSecond = 6.2831853 / 3600.0;

void main() {
    float angle = uTime * kRadiansPerSecond;
    vec3 local = aPosition;
    local.xz = mat2(cos(angle), sin(angle), -sin(angle), cos(angle)) * local.xz;
    vec3 world = ToWorld(local);
    gl_Position = ToClip(world);

    vPlace = vec2(aUV0.x * 2.0 - 1.0, aUV0.y);
    vRadii = vec4(0.17, 0.27, 0.25, 0.16) + aColor * vec4(0.12, 0.16, 0.18, 0.13);
    vVisibility = AboveHaze(world - uCameraPosition, 0.24);

    // Clouds take the air's colour, but go white under a bright blue sky.
    float brightest = max(_MainColor.r, max(_MainColor.g, _MainColor.b));
    vec3 air = _MainColor / max(brightest, 1.0);
    float noon = Saturate(brightest * 2.0 - 1.6) * Saturate(0.5 + 2.0 * (air.b - air.r + 0.1));
    vLit = mix(air, vec3(min(brightest, 1.04)), 0.22 + 0.78 * noon);
    vShaded = mix(vLit, uFogColor * vec3(0.9, 0.86, 1.0), 0.75);
}
#else
const vec4 kPuffPlaces = vec4(-0.6, -0.24, 0.22, 0.6);
const float kBase = 0.06;

// The distance outside the puffs, negative within.
float Outline(vec2 place) {
    vec4 across = place.x - kPuffPlaces;
    vec4 up = place.y - kBase - vRadii * vec4(0.7, 0.95, 0.8, 0.7);
    vec4 outside = sqrt(across * across + up * up) - vRadii;
    float belly = length(vec2(max(abs(place.x) - 0.6, 0.0), place.y - kBase - 0.1)) - 0.13;
    return max(min(min(min(outside.x, outside.y), min(outside.z, outside.w)), belly), kBase - place.y);
}

void main() {
    float cover = 1.0 - smoothstep(-0.012, 0.012, Outline(vPlace));
    float light = smoothstep(kBase - 0.05, 0.42, vPlace.y);
    oColor = vec4(mix(vShaded, vLit, light), cover * vVisibility * 0.96);
}
#endif
