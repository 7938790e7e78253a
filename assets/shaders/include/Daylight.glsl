#include "Common.glsl"

uniform vec3 _SunLight = vec3(1.0);

// The open sky never gives less than this.
const vec3 kMoonlight = vec3(0.31, 0.35, 0.54);

// _SunLight is the colour of the air. What falls on the land is paler, most of all under a blue sky.
vec3 Daylight() {
    float brightest = max(_SunLight.r, max(_SunLight.g, _SunLight.b));
    float paling = 0.4 + 0.46 * Saturate(3.0 * (_SunLight.b - _SunLight.r));
    return max(mix(_SunLight, vec3(brightest), paling), kMoonlight);
}
