// Blocks, in chunks and on their own: texture x ink x (block light + sunlight). All light is worked out for each
// vertex; a pixel costs one texture sample, and one more within the reach of shadows.
//
//   aUV0   xy: the position in the tile; z: the tile; w: how far the vertex sways
//   aUV3   x: packed block light and sunlight; y: packed ink; w: packed tangent; z: the packed downward direction
//          where a face took the light in front of it, or, negated, the light direction where the light was sampled
//          round the vertex: towards the brighter neighbouring corner, or into the block where both are dark
//
//   ALPHA_TEST      drops clear pixels
//   WATER           the tile drifts, and the surface mirrors the sky at flat angles
//   SHOWCASE        for menus: the same even light at any hour, no fog and no wind
//   _USECLIPRANGE   the material is cut to the table-top board while the global keyword CLIP_TO_BOARD is on
#include "Vertex.glsl"
#include "Daylight.glsl"
#include "Fog.glsl"
#include "Shadows.glsl"

#if defined(_USECLIPRANGE) && defined(CLIP_TO_BOARD)
#define CLIPPED
#endif

uniform sampler2DArray _Tiles;
uniform vec4 _Color = vec4(1.0);
// Tiles a second.
uniform vec2 _Drift = vec2(0.0);

// What lies behind one of the planes, or further from the centre's vertical than the radius, is cut off.
uniform vec4 _ClipPlanes[4];
uniform vec3 _ClipCenter;
uniform float _ClipRadius;
uniform float _ClipPlaneToggle;

// The rasteriser sets up each of these for every triangle, so they are packed as tightly as they go.
// xy: the position in the tile; z: the tile, which the corners of a face share, so that it comes through whole; w: the
// fog's colour, from its colour towards the horizon (0) to its colour towards the sky (1).
VARYING vec4 vSurface;
// rgb: the light, dimmed by the fog; a: the fog's own share.
VARYING vec4 vLight;
#ifdef WATER
VARYING float vAlpha;
#endif
#ifdef RECEIVE_SHADOWS
VARYING vec3 vDirect;
VARYING vec4 vShadow;
#endif
#ifdef CLIPPED
VARYING vec3 vWorld;
#endif

#ifdef VERTEX_STAGE

// A cave is never darker than this.
const vec3 kCaveLight = vec3(0.045, 0.045, 0.06);
const float kDirectShare = 0.34;
const float kSwayReach = 0.07;
// How far lamp light turns the shading towards where it is brighter.
const float kLampBend = 0.25;

vec4 UnpackColor(float bits) {
    uvec4 channels = uvec4(uint(bits * 16777216.0)) >> uvec4(18u, 12u, 6u, 0u);
    return vec4(channels & 63u) / 63.0;
}

vec3 UnpackNormal(float bits) {
    uvec3 channels = uvec3(uint(bits * 16777216.0)) >> uvec3(16u, 8u, 0u);
    return vec3(channels & 255u) / 127.5 - 1.0;
}

// Sampled sunlight is the product of four factors from 0.5 to 1; its fourth root gives back their mean.
float SkyOpenness(float stored, bool sampled) {
    float level = sampled ? Saturate(2.0 * sqrt(sqrt(stored)) - 1.0) : stored;
    return level * (1.65 - 0.65 * level);
}

// Tells the faces of a block apart where no direct light does.
float FaceShade(vec3 normal) {
    return dot(normal * normal, vec3(0.80, normal.y > 0.0 ? 1.0 : 0.66, 0.90));
}

vec3 Sway(vec3 world) {
    float gust = sin(uTime * 0.7 + world.x * 0.11 + world.z * 0.07) * 0.4 + 0.6;
    vec2 phase = uTime * vec2(1.9, 1.4) + world.zx * 0.8 + world.y * 0.5;
    vec2 push = sin(phase) * gust * kSwayReach;
    return vec3(push.x, 0.0, push.y);
}

void main() {
    vec3 world = ToWorld(aPosition);
#ifdef SHOWCASE
    // A block in a menu is small and close to the eye.
    gl_Position = LocalToClip(aPosition);
#else
    world += mat3(uModel) * Sway(world) * aUV0.w;
    gl_Position = ToClip(world);
#endif
    vSurface = vec4(aUV0.xy + fract(_Drift * uTime), aUV0.z, 0.0);
#ifdef CLIPPED
    vWorld = world;
#endif

#ifndef SHADOW_PASS
    vec4 light = UnpackColor(aUV3.x);
    vec3 ink = UnpackColor(aUV3.y).rgb;
    vec3 normal = NormalToWorld(aNormal);
    // Blades of grass take the light of the ground that they stand on.
    if (aUV0.w > 0.5 || (aUV0.w > 0.0 && aUV0.w < 0.1)) {
        normal = vec3(0.0, 1.0, 0.0);
    }

    // Only what glows has full block light without full sunlight. Its previews come with half their ink.
    bool glows = light.rgb == vec3(1.0) && light.a < 0.6;
    ink = glows && light.a == 0.0 ? min(ink * 2.0, 1.0) : ink;

    bool sampled = aUV3.z < 0.0;
    float shade = glows ? 1.0 : FaceShade(normal);
    // Sampled lamp light shades the surface as if it came from where it grows: a face looks brighter towards the lamp.
    // A direction into the block, where no lamp shines, leaves the shading as it is.
    float lampShade = shade;
    if (sampled && !glows) {
        vec3 towardsLight = NormalToWorld(UnpackNormal(-aUV3.z));
        lampShade = FaceShade(normalize(normal + kLampBend * towardsLight));
    }
    vec3 lamps = light.rgb * (0.45 + light.rgb * (1.0 - 0.45 * light.rgb));
    // Lamps fill what the sky leaves dark, so that together they never wash a colour out.
    vec3 sky = Daylight() * SkyOpenness(light.a, sampled) * (1.0 - lamps);
    vec3 sunTint = uLightColor / max(1.0, Luminance(uLightColor));
    vec3 direct = sky * sunTint * (kDirectShare * Saturate(dot(normal, uLightDirection) * 1.4));
    vec3 scattered = max(lamps * lampShade, kCaveLight * shade) + sky * (1.06 - kDirectShare) * shade;

    float visibility = FogVisibility(world);
    vec4 tint = _Color * uTint;
#ifdef SHOWCASE
    // By the model's own normal, since a menu may press its models flat.
    scattered = vec3(glows || aUV0.w > 0.5 ? 1.0 : dot(aNormal * aNormal, vec3(0.72, 1.05, 0.9)));
    direct = vec3(0.0);
    visibility = 1.0;
#elif defined(WATER)
    float grazing = pow(1.0 - abs(dot(normalize(uCameraPosition - world), normal)), 4.0);
    tint.a *= 1.0 + 0.35 * grazing;
    visibility *= 1.0 - 0.45 * grazing * light.a;
#endif
    tint.rgb *= ink * visibility;
    vSurface.w = Clearness(normalize(world - uCameraPosition));
#ifdef WATER
    vAlpha = tint.a;
#endif
#ifdef RECEIVE_SHADOWS
    vLight = vec4(scattered * tint.rgb, 1.0 - visibility);
    vDirect = direct * tint.rgb;
    vShadow = ShadowCoordinates(world, normal);
#else
    vLight = vec4((scattered + direct) * tint.rgb, 1.0 - visibility);
#endif
#endif
}

#else

#ifdef CLIPPED
bool IsOffBoard() {
    vec4 point = vec4(vWorld, 1.0);
    float outside = max(max(dot(_ClipPlanes[0], point), dot(_ClipPlanes[1], point)),
                        max(dot(_ClipPlanes[2], point), dot(_ClipPlanes[3], point)));
    return outside > 0.0 || (_ClipRadius > 0.0 && distance(vWorld.xz, _ClipCenter.xz) > _ClipRadius);
}
#endif

void main() {
#ifdef CLIPPED
    if (_ClipPlaneToggle > 0.5 && IsOffBoard()) {
        discard;
    }
#endif
#if defined(ALPHA_TEST) || !defined(SHADOW_PASS)
#ifdef SHOWCASE
    // Sharper, so that the thin frame of a small pane of glass survives the alpha test.
    vec4 texel = texture(_Tiles, vSurface.xyz, -1.5);
#else
    vec4 texel = texture(_Tiles, vSurface.xyz);
#endif
#endif
#ifdef ALPHA_TEST
    if (texel.a < 0.4) {
        discard;
    }
    texel.a = 1.0;
#endif

#ifndef SHADOW_PASS
    vec3 light = vLight.rgb;
#ifdef RECEIVE_SHADOWS
    light += vDirect * LightVisibility(vShadow);
#endif
    vec3 fog = mix(uFogColor, uFogSkyColor, vSurface.w) * vLight.a;
#ifdef WATER
    float alpha = vAlpha;
#else
    float alpha = _Color.a * uTint.a;
#endif
    oColor = vec4(texel.rgb * light + fog, texel.a * alpha);
#endif
}

#endif
