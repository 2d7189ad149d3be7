#include "frontends/sdl/render/shaders.h"

namespace kb::shaders {

const char* kSurfaceVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform mat4 uShadowMat;
uniform vec4 uUV;
uniform vec4 uLMUV;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec2 vLMUV;
out vec4 vShadow;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vUV = aUV * uUV.xy + uUV.zw;
    vLMUV = aUV * uLMUV.xy + uLMUV.zw;
    vShadow = uShadowMat * w;
    gl_Position = uViewProj * w;
}
)";

const char* kSurfaceFS = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec2 vLMUV;
in vec4 vShadow;
out vec4 fragColor;
uniform sampler2D uTex;
uniform sampler2D uEmissionTex;
uniform sampler2D uLightmap;
uniform sampler2DShadow uShadowMap;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uUnlit;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform float uShadowOn;
#if KB_LIGHTS > 0
uniform vec4 uLightPos[KB_LIGHTS];
uniform vec4 uLightColor[KB_LIGHTS];
uniform vec4 uLightDir[KB_LIGHTS];
#endif
uniform vec3 uCamPos;
uniform vec4 uFog;
uniform float uGloss;
uniform vec4 uLightmapTint;
uniform float uUseLightmapTex;
uniform float uUseEmission;

float SunShadow() {
    vec3 p = vShadow.xyz / vShadow.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Linear filtering on a depth-compare texture averages the 2 x 2 nearest
    // comparisons: soft edges for one fetch.
    return texture(uShadowMap, p);
}

void main() {
    vec4 base = texture(uTex, vUV) * uColor;
    vec3 emission = vec3(0.0);
    if (uUseEmission > 0.5) emission = uEmission * texture(uEmissionTex, vUV).rgb;
    vec3 col;
    if (uUnlit > 0.5) {
        col = base.rgb + emission;
    } else {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 v = normalize(uCamPos - vWorld);
        float ndl = max(dot(n, uSunDir), 0.0);
        float sh = (uShadowOn > 0.5 && ndl > 0.0) ? SunShadow() : 1.0;
        float shininess = mix(8.0, 96.0, uGloss);
        vec3 specular = vec3(0.0);
        if (uGloss > 0.0) {
            vec3 h = normalize(uSunDir + v);
            specular = uSunColor * (pow(max(dot(n, h), 0.0), shininess) * uGloss * sh);
        }
        vec3 light = uAmbient * (0.7 + 0.3 * n.y) + uSunColor * (ndl * sh);
#if KB_LIGHTS > 0
        // A fixed count per program variant: the loop unrolls, unused slots are black.
        for (int i = 0; i < KB_LIGHTS; ++i) {
            vec3 d = uLightPos[i].xyz - vWorld;
            float dist = length(d);
            vec3 l = d / max(dist, 1e-4);
            float x = clamp(1.0 - (dist * dist) / (uLightPos[i].w * uLightPos[i].w), 0.0, 1.0);
            float att = x * x;
            if (uLightDir[i].w > -1.5) {
                float c = dot(-l, uLightDir[i].xyz);
                att *= smoothstep(uLightDir[i].w, uLightDir[i].w + 0.08, c);
            }
            float nl = max(dot(n, l), 0.0);
            light += uLightColor[i].rgb * (nl * att);
            if (uGloss > 0.0) {
                vec3 hl = normalize(l + v);
                specular += uLightColor[i].rgb * (pow(max(dot(n, hl), 0.0), shininess) * uGloss * att);
            }
        }
#endif
        vec3 lm = uLightmapTint.rgb;
        if (uUseLightmapTex > 0.5) lm *= texture(uLightmap, vLMUV).rgb * 2.0;
        col = base.rgb * light * lm + specular + emission;
    }
    if (uFog.w > 0.0) {
        float d = length(uCamPos - vWorld) * uFog.w;
        col = mix(uFog.rgb, col, exp(-d * d));
    }
    fragColor = vec4(col, base.a);
}
)";

const char* kDepthVS = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (uModel * vec4(aPos, 1.0)); }
)";

const char* kDepthFS = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

const char* kSkyVS = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vNdc = p * 2.0 - 1.0;
    gl_Position = vec4(vNdc, 1.0, 1.0);
}
)";

const char* kSkyFS = R"(
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform float uExposure;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunSize;
uniform vec4 uFog;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    float y = dir.y;
    vec3 col;
    if (y >= 0.0) col = mix(uHorizon, uTop, pow(y, 0.45));
    else col = mix(uHorizon, uGround, pow(min(-y * 4.0, 1.0), 0.6));
    float s = dot(dir, uSunDir);
    if (uSunSize > 0.0) {
        float cosSize = cos(uSunSize);
        col += uSunColor * (smoothstep(cosSize, mix(cosSize, 1.0, 0.3), s) * 2.0 +
                            pow(max(s, 0.0), 48.0) * 0.35);
    }
    col *= uExposure * 2.0;
    if (uFog.w > 0.0) col = mix(col, uFog.rgb, (1.0 - smoothstep(0.0, 0.3, abs(y))) * 0.85);
    fragColor = vec4(col, 1.0);
}
)";

const char* kWeatherVS = R"(
uniform mat4 uViewProj;
uniform vec3 uOrigin;
uniform vec3 uArea;
uniform float uTime;
uniform vec3 uVelocity;
uniform float uStreak;
uniform int uSnow;
uniform float uSize;
uniform float uPixelScale;
out float vFade;
uint Hash(uint x) {
    uint h = x * 747796405u + 2891336453u;
    h = ((h >> ((h >> 28u) + 4u)) ^ h) * 277803737u;
    return (h >> 22u) ^ h;
}
float Unit(uint x) { return float(Hash(x) & 0xffffffu) / 16777215.0; }
void main() {
    int id = uSnow == 1 ? gl_VertexID : gl_VertexID / 2;
    int tail = uSnow == 1 ? 0 : gl_VertexID - id * 2;
    uint u = uint(id) * 4u;
    vec3 r = vec3(Unit(u), Unit(u + 1u), Unit(u + 2u));
    float speed = 0.8 + 0.4 * Unit(u + 3u);
    vec3 p = r * uArea + uVelocity * (uTime * speed);
    if (uSnow == 1) {
        p.x += sin(uTime * 1.1 + r.y * 40.0) * 0.6;
        p.z += cos(uTime * 0.9 + r.x * 40.0) * 0.6;
    }
    p = uOrigin + mod(p - uOrigin, uArea);
    vec3 rel = (p - uOrigin) / uArea;
    vFade = clamp(min(rel.y, 1.0 - rel.y) * 8.0, 0.0, 1.0);
    if (tail == 1) p -= normalize(uVelocity) * uStreak;
    gl_Position = uViewProj * vec4(p, 1.0);
    // Flakes right in front of the lens would fill the view: capped, and faded
    // out over the last metres.
    gl_PointSize = clamp(uSize * uPixelScale / max(gl_Position.w, 0.1), 1.5, 20.0);
    vFade *= clamp((gl_Position.w - 0.6) / 1.5, 0.0, 1.0);
}
)";

const char* kWeatherFS = R"(
in float vFade;
out vec4 fragColor;
uniform vec4 uColor;
uniform int uSnow;
void main() {
    float a = uColor.a * vFade;
    if (uSnow == 1) {
        vec2 q = gl_PointCoord * 2.0 - 1.0;
        float d = dot(q, q);
        if (d > 1.0) discard;
        a *= 1.0 - d * d;
    }
    fragColor = vec4(uColor.rgb, a);
}
)";

const char* kColorVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vColor = aColor;
    vWorld = aPos;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kColorFS = R"(
in vec4 vColor;
in vec3 vWorld;
out vec4 fragColor;
uniform vec3 uCamPos;
uniform vec4 uFog;
void main() {
    vec3 col = vColor.rgb;
    if (uFog.w > 0.0) {
        float d = length(uCamPos - vWorld) * uFog.w;
        col = mix(uFog.rgb, col, exp(-d * d));
    }
    fragColor = vec4(col, vColor.a);
}
)";

const char* kBlitVS = R"(
out vec2 vUV;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUV = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kBlitFS = R"(
in vec2 vUV;
out vec4 fragColor;
uniform sampler2D uTex;
void main() { fragColor = vec4(texture(uTex, vUV).rgb, 1.0); }
)";

const char* kUiVS = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kUiFS = R"(
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTex;
uniform int uText;
void main() {
    if (uText == 1) {
        float d = texture(uTex, vUV).r;
        float w = max(fwidth(d), 1e-3) * 0.75;
        float a = smoothstep(0.5 - w, 0.5 + w, d);
        fragColor = vec4(vColor.rgb, vColor.a * a);
    } else {
        fragColor = texture(uTex, vUV) * vColor;
    }
}
)";

}  // namespace kb::shaders
