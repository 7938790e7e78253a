// For what stands in the sky.
#include "Vertex.glsl"

uniform vec4 _Color = vec4(1.0);
// Multiplies _Color: how the older sky fades what stands in it.
uniform vec4 _TintColor = vec4(1.0);

vec4 BodyColor() {
    return _Color * _TintColor;
}

// How much of a thing in this direction shows above the haze on the horizon, which ends at `clearHeight`.
float AboveHaze(vec3 fromCamera, float clearHeight) {
    return smoothstep(0.0, clearHeight, normalize(fromCamera).y) * (1.0 - uFogSkyCover);
}
