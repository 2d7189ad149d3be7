/*
 * Holds the GLSL text of each program as a vertex and fragment pair, with no version line, so a
 * prelude has to go in front before compiling. What a vertex stage writes to an `out` the fragment
 * stage reads by the same name, so both halves of a pair need the same KB_* values. Sky, weather
 * and blit read no vertex attributes and make their positions from gl_VertexID; the others take
 * the position at location 0. Fog travels as one vec4 wherever it is used: colour in rgb, density
 * in w.
 */
#include "frontends/sdl/render/shaders.h"

namespace kb::shaders {

// The surface shader is built per feature set (see surface_programs.h): each
// KB_* switch is a #define, never a uniform test, because a software
// rasteriser runs both sides of a branch for every pixel.
const char* kSurfaceVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
#if KB_VERTEX_COLOR
layout(location = 3) in vec4 aColor;
out vec4 vColor;
#endif
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform mat4 uShadowMat;
uniform vec4 uUV;
uniform vec4 uLMUV;
out vec2 vUV;
#if KB_NEEDS_WORLD
out vec3 vWorld;
#endif
#if KB_VERTEX_LIT
// Sun and sky light at the corners: exact on flat faces, close on curved ones.
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
out vec3 vLight;
#elif !KB_UNLIT
out vec3 vNormal;
#endif
#if KB_LIGHTMAP_TEX
out vec2 vLMUV;
#endif
#if KB_SHADOW
out vec4 vShadow;
#endif
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vUV = aUV * uUV.xy + uUV.zw;
#if KB_VERTEX_COLOR
    vColor = aColor;
#endif
#if KB_NEEDS_WORLD
    vWorld = w.xyz;
#endif
#if KB_VERTEX_LIT
    vec3 vn = normalize(uNormalMat * aNormal);
    vLight = uAmbient * (0.7 + 0.3 * vn.y) + uSunColor * max(dot(vn, uSunDir), 0.0);
#elif !KB_UNLIT
    vNormal = uNormalMat * aNormal;
#endif
#if KB_LIGHTMAP_TEX
    vLMUV = aUV * uLMUV.xy + uLMUV.zw;
#endif
#if KB_SHADOW
    vShadow = uShadowMat * w;
#endif
    gl_Position = uViewProj * w;
}
)";

const char* kSurfaceFS = R"(
in vec2 vUV;
#if KB_VERTEX_COLOR
in vec4 vColor;
#endif
#if KB_NEEDS_WORLD
in vec3 vWorld;
#endif
#if KB_VERTEX_LIT
in vec3 vLight;
#elif !KB_UNLIT
in vec3 vNormal;
#endif
#if KB_LIGHTMAP_TEX
in vec2 vLMUV;
#endif
#if KB_SHADOW
in vec4 vShadow;
#endif
out vec4 fragColor;
uniform sampler2D uTex;
uniform sampler2D uEmissionTex;
uniform sampler2D uLightmap;
uniform sampler2DShadow uShadowMap;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
#if KB_LIGHTS > 0
uniform vec4 uLightPos[KB_LIGHTS];
uniform vec4 uLightColor[KB_LIGHTS];
uniform vec4 uLightDir[KB_LIGHTS];
#endif
uniform vec3 uCamPos;
uniform vec4 uFog;
uniform float uGloss;
uniform vec4 uLightmapTint;

#if KB_SPECULAR
// Schlick's stand-in for pow(c, k): one division instead of a logarithm and an
// exponential per pixel and lamp, with the same peak and nearly the same width.
float Highlight(float c, float k) {
    c = max(c, 0.0);
    return c / (k - k * c + c);
}
#endif

#if KB_SHADOW
float SunShadow() {
    vec3 p = vShadow.xyz / vShadow.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Linear filtering on a depth-compare texture averages the 2 x 2 nearest
    // comparisons: soft edges for one fetch.
    return texture(uShadowMap, p);
}
#endif

void main() {
#if KB_TEXTURE
    vec4 base = texture(uTex, vUV) * uColor;
#else
    vec4 base = uColor;
#endif
#if KB_VERTEX_COLOR
    base *= vColor;
#endif
    vec3 col;
#if KB_UNLIT
    col = base.rgb;
#else
#if KB_VERTEX_LIT
    vec3 light = vLight;
#else
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, uSunDir), 0.0);
#if KB_SHADOW
    float sh = ndl > 0.0 ? SunShadow() : 1.0;
#else
    float sh = 1.0;
#endif
    vec3 light = uAmbient * (0.7 + 0.3 * n.y) + uSunColor * (ndl * sh);
#if KB_SPECULAR
    vec3 v = normalize(uCamPos - vWorld);
    float shininess = mix(8.0, 96.0, uGloss);
    vec3 h = normalize(uSunDir + v);
    vec3 specular = uSunColor * (Highlight(dot(n, h), shininess) * uGloss * sh);
#endif
#if KB_LIGHTS > 0
    // A fixed count per program variant: the loop unrolls, unused slots are black.
    for (int i = 0; i < KB_LIGHTS; ++i) {
        vec3 d = uLightPos[i].xyz - vWorld;
        float dist2 = max(dot(d, d), 1e-8);
        vec3 l = d * inversesqrt(dist2);
        // uLightPos.w holds 1 / range^2: smooth fall-off to nothing at the range.
        float x = clamp(1.0 - dist2 * uLightPos[i].w, 0.0, 1.0);
        // The cone: a point lamp's cosine of -2 lets every direction through.
        // Without a branch, which would run both ways per pixel anyway.
        float att = x * x * smoothstep(uLightDir[i].w, uLightDir[i].w + 0.08,
                                       dot(-l, uLightDir[i].xyz));
        float nl = max(dot(n, l), 0.0);
        light += uLightColor[i].rgb * (nl * att);
#if KB_SPECULAR
        vec3 hl = normalize(l + v);
        specular += uLightColor[i].rgb * (Highlight(dot(n, hl), shininess) * uGloss * att);
#endif
    }
#endif
#endif
    vec3 lm = uLightmapTint.rgb;
#if KB_LIGHTMAP_TEX
    lm *= texture(uLightmap, vLMUV).rgb * 2.0;
#endif
    col = base.rgb * light * lm;
#if KB_SPECULAR
    col += specular;
#endif
#endif
#if KB_EMISSION
    col += uEmission * texture(uEmissionTex, vUV).rgb;
#endif
#if KB_FOG
    float fd = length(uCamPos - vWorld) * uFog.w;
    col = mix(uFog.rgb, col, exp(-fd * fd));
#endif
    fragColor = vec4(col, base.a);
}
)";

// Reads only location 0, so the vertex arrays of the surface shader serve here unchanged. In the
// shadow pass uViewProj is the sun's matrix, not the camera's.
const char* kDepthVS = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (uModel * vec4(aPos, 1.0)); }
)";

// The shadow framebuffer has no colour attachment, so this white goes nowhere; the depth written
// by the rasteriser is the result.
const char* kDepthFS = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// The sky on one full-screen triangle. The view direction is linear across the
// screen, so it is worked out at the corners and only normalised per pixel;
// the curves use square roots and repeated squaring, which a software
// rasteriser does far faster than general powers.
const char* kSkyVS = R"(
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vec2 ndc = p * 2.0 - 1.0;
    vec4 a = uInvViewProj * vec4(ndc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(ndc, 1.0, 1.0);
    vDir = b.xyz / b.w - a.xyz / a.w;
    gl_Position = vec4(ndc, 1.0, 1.0);
}
)";

// Above the horizon the square root brings the top colour in quickly: y = 0.25 is already halfway.
// Below it the ground colour is complete at y = -0.25. The dot product is clamped before the
// squarings because even powers would turn a negative cosine positive and put a second glow
// opposite the sun. Exposure is doubled, so 0.5 keeps the colours as given. Fog covers 85% at the
// horizon and nothing from |y| = 0.3 on; its density acts only as a switch here.
const char* kSkyFS = R"(
in vec3 vDir;
out vec4 fragColor;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform float uExposure;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec4 uFog;
uniform vec2 uSunEdge;  // cosines where the sun's disc starts and where it is full
void main() {
    vec3 dir = normalize(vDir);
    float y = dir.y;
    vec3 col = y >= 0.0 ? mix(uHorizon, uTop, sqrt(y))
                        : mix(uHorizon, uGround, sqrt(min(-y * 4.0, 1.0)));
#if KB_SUN_DISC
    float s = dot(dir, uSunDir);
    float g = max(s, 0.0);
    g *= g; g *= g; g *= g; g *= g;  // s^16
    float glow = g * g * g;          // s^48
    col += uSunColor * (smoothstep(uSunEdge.x, uSunEdge.y, s) * 2.0 + glow * 0.35);
#endif
    col *= uExposure * 2.0;
    if (uFog.w > 0.0) col = mix(col, uFog.rgb, (1.0 - smoothstep(0.0, 0.3, abs(y))) * 0.85);
    fragColor = vec4(col, 1.0);
}
)";

// Snow uses one vertex per flake, rain two per streak: vertices 6 and 7 both give id 3, hence the
// same random numbers, with tail 0 and 1. The wrap with mod keeps drops fixed in the world while
// the box at uOrigin moves, so uArea must not be zero on any axis. The tail is pulled back after
// the wrap, or a streak could be torn across the box. Rain also needs a non-zero uVelocity to
// normalise. The fade over the top and bottom eighth hides drops jumping from one face to the
// other.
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

// gl_PointCoord has meaning only for points, so rain lines skip that block. A flake is cut to a
// disc and its alpha falls with the fourth power of the radius: still 0.94 at half radius, zero at
// the rim. Colour is not multiplied by alpha, which the blend mode has to do.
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

// There is no model matrix: positions must arrive in world space, and they double as the point
// from which fog distance is measured.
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

// Uses the same fog curve as the surfaces, so both fade alike: at density 0.01 and distance 100
// the exponent is -1 and about 37% of the own colour remains. Here a density of zero switches fog
// off at run time. Alpha stays untouched by fog.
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

// Vertex ids 0, 1 and 2 give p = (0,0), (2,0) and (0,2), so the triangle reaches from -1 to 3 in
// clip space. The part inside the window gets exactly the coordinates 0 to 1, with no diagonal
// seam as two triangles would have.
const char* kBlitVS = R"(
out vec2 vUV;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUV = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Alpha is forced to 1, so whatever alpha the scene left in the texture has no effect on the
// window.
const char* kBlitFS = R"(
in vec2 vUV;
out vec4 fragColor;
uniform sampler2D uTex;
void main() { fragColor = vec4(texture(uTex, vUV).rgb, 1.0); }
)";

// Turns pixels into clip space: on a screen 800 wide, x = 200 becomes -0.5. Y is not flipped, so y
// = 0 is the bottom edge. Depth is constant, which leaves draw order to decide what lies on top.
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
void main() {
#if KB_TEXT
    float d = texture(uTex, vUV).r;
    float w = max(fwidth(d), 1e-3) * 0.75;
    float a = smoothstep(0.5 - w, 0.5 + w, d);
    fragColor = vec4(vColor.rgb, vColor.a * a);
#else
    fragColor = texture(uTex, vUV) * vColor;
#endif
}
)";

}  // namespace kb::shaders
