// Process-wide render values: the environment, quality levels and the screen.
#include <algorithm>

#include "engine/core/engine.h"
#include "platform/log.h"
#include "platform/render.h"

namespace kb {

namespace {
// What a scene set of the environment ends with it.
void SceneStartReset() {
    // Both halves are needed: Reset covers the environment values, while edits to shared materials
    // live in the registry and would otherwise carry over into the next scene.
    RenderSettings::Reset();
    Materials::RestoreFileStates();
}
const bool kSceneStartReset = [] {
    Engine::AddSceneStartReset(&SceneStartReset);
    return true;
}();
}  // namespace

// ---- environment ---------------------------------------------------------------

void RenderSettings::Reset() {
    skybox = nullptr;
    ambientLight = {0.45f, 0.48f, 0.55f, 1};
    fog = false;
    fogColor = {0.6f, 0.65f, 0.7f, 1};
    fogDensity = 0.01f;
    sun = nullptr;
    LightmapSettings::lightmaps.clear();
}

KB_REFLECT(SceneRenderSettings) {
    t.field("skybox", &SceneRenderSettings::skybox)
        .field("ambientLight", &SceneRenderSettings::ambientLight)
        .field("fog", &SceneRenderSettings::fog)
        .field("fogColor", &SceneRenderSettings::fogColor)
        .field("fogDensity", &SceneRenderSettings::fogDensity)
        .op("Apply", &SceneRenderSettings::Apply);
}

void SceneRenderSettings::Awake() {
    Apply();
}

// Copies the values once, so a later change to a field here shows only after another Apply. The
// sun and the lightmaps are not touched.
void SceneRenderSettings::Apply() {
    RenderSettings::skybox = skybox;
    RenderSettings::ambientLight = ambientLight;
    RenderSettings::fog = fog;
    RenderSettings::fogColor = fogColor;
    // A negative density becomes 0, so -0.2 in a scene file means no density rather than a
    // negative one.
    RenderSettings::fogDensity = std::max(0.f, fogDensity);
}

KB_REFLECT(LightmapData) {
    t.field("lightmapColor", &LightmapData::lightmapColor).field("tint", &LightmapData::tint);
}

// ---- quality -------------------------------------------------------------------

namespace {
// The row index is the quality level, and names() lists the rows in the same order, so the two
// must be changed together.
const QualityLevel kPresets[QualitySettings::kLevelCount] = {
    {"Low", false, 1024, 0, 150, 0, 2, 0.25f, false, true},
    {"Medium", false, 1024, 0, 300, 2, 4, 0.6f, true, false},
    {"High", true, 2048, 60, 600, 4, 8, 1.f, true, false},
};
int gLevel = 2;
// Kept apart from gLevel because a level change may leave it behind; it starts in step with level
// 2.
int gAntiAliasing = kPresets[2].antiAliasing;
}  // namespace

const QualityLevel& QualitySettings::Preset(int level) {
    return kPresets[std::clamp(level, 0, kLevelCount - 1)];
}

const std::vector<std::string>& QualitySettings::names() {
    static const std::vector<std::string> n = {kPresets[0].name, kPresets[1].name,
                                               kPresets[2].name};
    return n;
}

int QualitySettings::GetQualityLevel() {
    return gLevel;
}

// From High, SetQualityLevel(0, false) makes current() answer Low while antiAliasing() still gives
// High's value, until a call with true brings it over. Levels out of range are clamped, so -1
// selects Low.
void QualitySettings::SetQualityLevel(int level, bool applyExpensiveChanges) {
    gLevel = std::clamp(level, 0, kLevelCount - 1);
    if (applyExpensiveChanges) gAntiAliasing = kPresets[gLevel].antiAliasing;
}

const QualityLevel& QualitySettings::current() {
    return kPresets[gLevel];
}

int QualitySettings::antiAliasing() {
    return gAntiAliasing;
}

void QualitySettings::Reset() {
    gLevel = 2;
    gAntiAliasing = kPresets[2].antiAliasing;
    vSyncCount = 1;
    masterTextureLimit = 0;
    anisotropicFiltering = AnisotropicFiltering::Enable;
    targetFrameRate = -1;
}

// ---- screen --------------------------------------------------------------------

namespace {
struct ScreenState {
    int windowW = 1280, windowH = 720;
    // The render size asked for; 0 while it follows the window.
    int requestW = 0, requestH = 0;
    bool fullScreen = false;
};
ScreenState& S() {
    static ScreenState s;
    return s;
}
}  // namespace

int Screen::width() {
    const ScreenState& s = S();
    // The request is capped on reading and not overwritten: 1000 asked for in a window shrunk to
    // 800 gives 800, and 1000 again once the window has grown back.
    return s.requestW > 0 ? std::min(s.requestW, s.windowW) : s.windowW;
}

int Screen::height() {
    const ScreenState& s = S();
    return s.requestH > 0 ? std::min(s.requestH, s.windowH) : s.windowH;
}

bool Screen::fullScreen() {
    return S().fullScreen;
}
void Screen::setFullScreen(bool on) {
    S().fullScreen = on;
}

// A refused size changes nothing, the full-screen flag included. Both sides must reach the
// window's size to drop the request: 1600 x 600 in a 1280 x 720 window is stored, and width() and
// height() then answer 1280 and 600.
void Screen::SetResolution(int w, int h, bool fullscreen) {
    if (w <= 0 || h <= 0) {
        Debug::Log("Screen.SetResolution: refused " + std::to_string(w) + " x " +
                   std::to_string(h));
        return;
    }
    ScreenState& s = S();
    // Asking for the window's size (or more) means: follow the window again.
    if (w >= s.windowW && h >= s.windowH) {
        s.requestW = s.requestH = 0;
    } else {
        s.requestW = w;
        s.requestH = h;
    }
    s.fullScreen = fullscreen;
}

Resolution Screen::currentResolution() {
    const ScreenState& s = S();
    // This is the window's size, not the render size, so SetResolution(640, 360) doesn't change
    // it.
    return {s.windowW, s.windowH, 60};
}

int Screen::windowWidth() {
    return S().windowW;
}
int Screen::windowHeight() {
    return S().windowH;
}

void Screen::SetWindowSize(int w, int h) {
    // An empty size is ignored and the last good one stays, so width() and height() stay above
    // zero.
    if (w <= 0 || h <= 0) return;
    S().windowW = w;
    S().windowH = h;
}

void Screen::Reset() {
    S() = ScreenState{};
}

}  // namespace kb
