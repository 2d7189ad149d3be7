// The frame-rate watcher of a scene: it measures the frame rate once a second
// and, in gameplay, lowers the render size one step at a time while the game
// stays below 20 frames per second; the main menu goes back to the full size.
// The size reached is stored, so a device that once stepped down starts its
// next levels at that size.
//
// What must stay true:
// - Only real frames are measured: a paused frame (time scale 0) adds nothing
//   and moves no timer, nor does a hitch of a quarter second or more (a load
//   in the background, the scenery's first draw); slow motion counts at the
//   speed the screen shows, not as a slow device (the measure reads the
//   unscaled frame time).
// - Four steps at most (0.9, 0.8, 0.7, 0.6 of the native size), then none.
// - On a desktop the window mode is left as the player set it: the steps
//   change the render size inside the current window, and the native size is
//   the window's size.
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class QualitySettingsAdjuster : public Component {
    KB_TYPE(QualitySettingsAdjuster, kb::Component)
  public:
    enum class SceneType { Mainmenu = 0, Gameplay = 1 };

    SceneType thisSceneType = SceneType::Mainmenu;
    float currentFrameRate = 0;
    float timerForFPS_Low = 5;
    float updateRate = 1.0f;
    float accum = 0;
    int frames = 0;
    float timeleft = 0;
    int counter = 0;
    float timer = 0;
    float screenWidth = 0, screenHeight = 0;

    static constexpr int FPS_BOX_WIDTH = 420;
    static constexpr int FPS_BOX_HEIGHT = 64;
    // Below this rate gameplay counts as slow.
    static constexpr float kLowFrameRate = 20;
    // A frame longer than this (under 4 frames a second) is a hitch, not measured.
    static constexpr float kHitch = 0.25f;

    void Awake() override;
    void Start() override;
    void Update() override;

    // One measured frame of `unscaledDt` seconds at time scale `timeScale`.
    void Measure(float unscaledDt, float timeScale);
    // Takes the step `counter` names (nothing once all four are taken).
    void StepDown();
    void UseOptimalResolution();
    void UseOriginalResolution();
    void QualityChange();
    void StartNewInterval();
    void ResetTimeLeft();
    // The text of the debug frame-rate box, logged.
    std::string ShowFpsInCorner();

    static inline const std::string GotOriginals = "GotOriginals";
    static inline const std::string OriginalResolutionWidth = "OriginalResolutionWidth";
    static inline const std::string OriginalResolutionHeight = "OriginalResolutionHeight";
    static inline const std::string ScreenResolutionWidth = "ScreenResolutionWidth";
    static inline const std::string ScreenResolutionHeight = "ScreenResolutionHeight";
    static inline const std::string ScreenResolutionCounter = "ScreenResolutionCounter";

  private:
    // The full-screen flag a resolution change passes: off on a phone, as the
    // player has it on a desktop.
    static bool FullScreenFlag();
    static void Apply(int w, int h);
};

}  // namespace kb
