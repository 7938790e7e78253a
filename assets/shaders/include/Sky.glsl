// For what stands in the sky.
#include "Vertex.glsl"

uniform vec4 _Color = vec4(1.0);

// How much of a thing in this direction shows above the haze on the horizon, which ends at `clearHeight`.
float AboveHaze(vec3 fromCamera, float clearHeight) {
    return smoothstep(0.0, clearHeight, normalize(fromCamera).y) * (1.0 - uFogSkyCover);
}
