// A banded ball of radius 0.5 and its ring, which is told apart by vertex colours that are not opaque.
// Nothing in the sky has depth, so the ring works out for itself where the ball hides it.
#include "Sky.glsl"

VARYING vec3 vLocal;
VARYING vec3 vNormal;
VARYING vec3 vFromCamera;
VARYING vec4 vColor;

#ifdef VERTEX_STAGE
void main() {
    vec3 world = ToWorld(aPosition);
    vLocal = aPosition;
    vNormal = NormalToWorld(aNormal);
    vFromCamera = world - uCameraPosition;
    vColor = aColor;
    gl_Position = ToClip(world);
}
#else
float RingCover() {
    vec3 centre = uModel[3].xyz - uCameraPosition;
    vec3 sight = normalize(vFromCamera);
    float ballRadius = 0.5 * length(uModel[0].xyz);
    bool hidden = length(cross(centre, sight)) < ballRadius && length(vFromCamera) > dot(centre, sight);
    return hidden ? 0.0 : vColor.a * (0.8 + 0.2 * sin(length(vLocal) * 55.0));
}

vec4 Ball() {
    float bands = sin(vLocal.y * 26.0 + sin(vLocal.x * 9.0 + vLocal.z * 6.0) * 0.7);
    vec3 color = mix(BodyColor().rgb, BodyColor().rgb * vec3(1.0, 0.86, 0.8), smoothstep(-0.4, 0.4, bands));
    // By day the unlit side is lost in the blue of the air.
    return vec4(color, 0.25 + 0.6 * smoothstep(-0.8, 0.4, dot(normalize(vNormal), uLightDirection)));
}

void main() {
    oColor = vColor.a < 0.99 ? vec4(vColor.rgb, RingCover()) : Ball();
    oColor.a *= Saturate(BodyColor().a) * AboveHaze(vFromCamera, 0.25);
}
#endif
