/*
 * Averages the frame rate over short intervals and, in a gameplay scene, shrinks the render size
 * once slow frames have added up to a set time. Awake settles the full size and applies either the
 * stored or the full one; Update then feeds Measure, which closes intervals through
 * StartNewInterval and calls StepDown. StepDown writes its result to Settings, where
 * UseOptimalResolution finds it in a later gameplay scene. QualityChange returns to the full size
 * and drops the stored width and counter.
 */
#include "device/QualitySettingsAdjuster.h"

#include <cmath>
#include <cstdio>

#include "device/DeviceTesting.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/settings.h"
#include "platform/time.h"

namespace kb {

// The running sums accum, frames and timeleft are not registered; they matter only inside the
// current interval.
KB_REFLECT(QualitySettingsAdjuster) {
    t.field("thisSceneType", &QualitySettingsAdjuster::thisSceneType)
        .field("currentFrameRate", &QualitySettingsAdjuster::currentFrameRate)
        .field("timerForFPS_Low", &QualitySettingsAdjuster::timerForFPS_Low)
        .field("updateRate", &QualitySettingsAdjuster::updateRate)
        .field("counter", &QualitySettingsAdjuster::counter)
        .field("timer", &QualitySettingsAdjuster::timer)
        .field("screenWidth", &QualitySettingsAdjuster::screenWidth)
        .field("screenHeight", &QualitySettingsAdjuster::screenHeight)
        .op("UseOptimalResolution", &QualitySettingsAdjuster::UseOptimalResolution)
        .op("UseOriginalResolution", &QualitySettingsAdjuster::UseOriginalResolution)
        .op("QualityChange", &QualitySettingsAdjuster::QualityChange)
        .op("StartNewInterval", &QualitySettingsAdjuster::StartNewInterval)
        .op("ResetTimeLeft", &QualitySettingsAdjuster::ResetTimeLeft)
        .op("ShowFpsInCorner", &QualitySettingsAdjuster::ShowFpsInCorner);
}

namespace {
bool Desktop() {
    return Device::deviceType() == DeviceType::Desktop;
}
}  // namespace

bool QualitySettingsAdjuster::FullScreenFlag() {
    return Desktop() ? Screen::fullScreen() : false;
}

void QualitySettingsAdjuster::Apply(int w, int h) {
    Screen::SetResolution(w, h, FullScreenFlag());
}

void QualitySettingsAdjuster::Awake() {
    if (!Desktop()) Screen::setFullScreen(true);
    if (!Desktop() && Settings::HasKey(GotOriginals)) {
        // The steps multiply this size, so reading back the first one recorded keeps the factors
        // from compounding from run to run.
        screenWidth = static_cast<float>(Settings::GetInt(OriginalResolutionWidth));
        screenHeight = static_cast<float>(Settings::GetInt(OriginalResolutionHeight));
    } else {
        // A desktop window may have been resized since: its size now is the full size.
        Resolution r = Screen::currentResolution();
        screenWidth = static_cast<float>(r.width);
        screenHeight = static_cast<float>(r.height);
        Settings::SetInt(OriginalResolutionWidth, r.width);
        Settings::SetInt(OriginalResolutionHeight, r.height);
        Settings::SetInt(GotOriginals, 1);
    }
    if (thisSceneType == SceneType::Gameplay) {
        UseOptimalResolution();
        // With no stored counter this gives 0, so the first step is 0.9.
        counter = Settings::GetInt(ScreenResolutionCounter, 0);
    } else if (Settings::HasKey(GotOriginals)) {
        UseOriginalResolution();
    }
    // timeleft starts at 0; without this the first measured frame would close an interval alone
    // and its rate would pass for the average.
    ResetTimeLeft();
}

void QualitySettingsAdjuster::Start() {
    Time::setFixedDeltaTime(DeviceTesting::kPhysicsStep);
}

void QualitySettingsAdjuster::Update() {
    Measure(Time::unscaledDeltaTime(), Time::timeScale());
}

void QualitySettingsAdjuster::Measure(float dt, float timeScale) {
    // A paused frame (or one that took no time) says nothing about the device,
    // nor does a hitch: a frame that long is a load or a first build of the
    // scenery, not the rate the device draws at.
    if (timeScale <= 0 || !(dt > 0) || dt > kHitch) return;
    timeleft -= dt;
    accum += 1.f / dt;
    ++frames;
    if (timeleft <= 0) {
        // This is the mean of the per-frame rates, not frames over elapsed time: frames of 0.1 s
        // and 0.02 s give (10 + 50) / 2 = 30.
        currentFrameRate = accum / static_cast<float>(frames);
        StartNewInterval();
    }
    // The rate is 0 until the first interval closes, and that must not count as slow.
    if (thisSceneType != SceneType::Gameplay || currentFrameRate <= 0 ||
        currentFrameRate >= kLowFrameRate)
        return;
    timer += dt;
    // Clearing the timer makes the new size run for another timerForFPS_Low slow seconds before
    // the next step.
    if (timer >= timerForFPS_Low) {
        timer = 0;
        if (counter <= 3) StepDown();
    }
}

void QualitySettingsAdjuster::StepDown() {
    static constexpr float kFactor[4] = {0.9f, 0.8f, 0.7f, 0.6f};
    // The counter may come from Settings, so it is checked before it indexes the table.
    if (counter < 0 || counter > 3) return;
    const float f = kFactor[counter];
    // Scaled from the full size, not the present one: 1920 x 1080 with counter 1 gives 1536 x 864.
    const int w = static_cast<int>(std::floor(screenWidth * f));
    const int h = static_cast<int>(std::floor(screenHeight * f));
    Apply(w, h);
    Settings::SetInt(ScreenResolutionWidth, w);
    Settings::SetInt(ScreenResolutionHeight, h);
    if (counter == 0) {
        counter = 1;
        Settings::SetInt(ScreenResolutionCounter, counter);
    } else {
        Settings::SetInt(ScreenResolutionCounter, counter);
        ++counter;
    }
    Debug::Log("Render size lowered to " + std::to_string(w) + " x " + std::to_string(h));
}

void QualitySettingsAdjuster::UseOptimalResolution() {
    // The width key alone marks a stored size; QualityChange deletes it, and the height left
    // behind is then not read.
    if (!Settings::HasKey(ScreenResolutionWidth)) return;
    const int w = Settings::GetInt(ScreenResolutionWidth);
    const int h = Settings::GetInt(ScreenResolutionHeight);
    if (w > 0 && h > 0) Apply(w, h);
}

// Leaves the stored size and counter alone, so a visit to the main menu does not undo a step for
// the next level.
void QualitySettingsAdjuster::UseOriginalResolution() {
    if (!Settings::HasKey(GotOriginals)) return;
    const int w = static_cast<int>(screenWidth), h = static_cast<int>(screenHeight);
    if (w > 0 && h > 0) Apply(w, h);
}

void QualitySettingsAdjuster::QualityChange() {
    UseOriginalResolution();
    Settings::DeleteKey(ScreenResolutionWidth);
    Settings::DeleteKey(ScreenResolutionCounter);
}

// currentFrameRate is kept, so Measure judges slowness by the last full average until the next one
// is ready.
void QualitySettingsAdjuster::StartNewInterval() {
    ResetTimeLeft();
    accum = 0;
    frames = 0;
}

void QualitySettingsAdjuster::ResetTimeLeft() {
    // updateRate counts intervals per second: 2 gives half a second. Zero or less falls back to
    // one second, avoiding a division by zero.
    timeleft = updateRate > 0 ? 1.f / updateRate : 1.f;
}

std::string QualitySettingsAdjuster::ShowFpsInCorner() {
    char fps[32];
    std::snprintf(fps, sizeof fps, "%.1f", static_cast<double>(currentFrameRate));
    std::string text = std::string(fps) + " :  Level " + std::to_string(counter) + "  " +
                       std::to_string(static_cast<int>(screenWidth)) + " x " +
                       std::to_string(static_cast<int>(screenHeight)) + "  " +
                       std::to_string(Screen::width()) + " x " + std::to_string(Screen::height());
    Debug::Log(text);
    return text;
}

}  // namespace kb
