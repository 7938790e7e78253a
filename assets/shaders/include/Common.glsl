// What every shader may read. The block's layout is that of ViewUniforms in the engine.

layout(std140) uniform View {
    mat4 uViewProjection;
    mat4 uView;
    mat4 uShadowMatrix;
    vec3 uCameraPosition;
    float uTime; // Scaled seconds; starts again every hour.
    vec3 uLightDirection; // Towards the light.
    float uShadowStrength;
    vec3 uLightColor; // Includes the intensity; black without a light.
    float uShadowDistance;
    vec3 uAmbientSky;
    float uShadowTexelSize; // World units.
    vec3 uAmbientGround;
    float uFogDensity;
    vec3 uFogColor;
    float uFogSkyCover;
    vec4 uViewport; // x, y, width and height in pixels.
    vec2 uFogLinear; // Visibility = x * distance + y.
    float uFogEdge; // 1 / the distance at which nothing shows any more, or 0.
    float uEye; // 0, or 1 for the right eye.
    vec3 uFogSkyColor;
};

uniform mat4 uModel;

#if defined(BATCHED) && defined(VERTEX_STAGE)
// Meshes drawn together from shared buffers: each draw of the call brings its own translation. As many as
// GlProgram::kBatchedDraws.
uniform vec4 uDrawOffsets[128];

mat4 DrawModel() {
    return mat4(uModel[0], uModel[1], uModel[2], uDrawOffsets[gl_DrawIDARB]);
}
#define uModel DrawModel()
#endif

// The drawable's colour times its group alpha.
uniform vec4 uTint;

#ifdef VERTEX_STAGE
#define VARYING out
#else
#define VARYING in
out vec4 oColor;
#endif

float Saturate(float value) {
    return clamp(value, 0.0, 1.0);
}

float Luminance(vec3 color) {
    return dot(color, vec3(0.299, 0.587, 0.114));
}
