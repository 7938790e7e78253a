// The streams of a mesh. A missing colour stream reads as white, any other as (0, 0, 0, 1).
#include "Common.glsl"

#ifdef VERTEX_STAGE
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aTangent;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aUV0;
layout(location = 5) in vec4 aUV1;
layout(location = 6) in vec4 aUV2;
layout(location = 7) in vec4 aUV3;

vec3 ToWorld(vec3 position) {
    return (uModel * vec4(position, 1.0)).xyz;
}

// Exact for uniform scales, and for boxes under any scale.
vec3 NormalToWorld(vec3 normal) {
    return normalize(mat3(uModel) * normal);
}

vec4 ToClip(vec3 worldPosition) {
    return uViewProjection * vec4(worldPosition, 1.0);
}

// The same as ToClip(ToWorld(position)), but it never forms the world position, whose rounding far from the origin
// would bend something as small and as close to the eye as a menu.
vec4 LocalToClip(vec3 position) {
    vec4 camera = ToClip(uCameraPosition);
    bool isPerspective = transpose(uViewProjection)[3].xyz != vec3(0.0);
    if (isPerspective) {
        camera.xyw = vec3(0.0);
    }
    return camera + uViewProjection * vec4(mat3(uModel) * position + (uModel[3].xyz - uCameraPosition), 0.0);
}
#endif
