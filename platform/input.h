// Player input as game logic sees it: named buttons (the front ends map keys,
// gamepad buttons and on-screen controls onto these names), named axes
// ("Horizontal": keys or a stick between -1 and 1), the back key, touches,
// tilt and vibration. Front ends write it during the input phase of a
// frame; game logic reads it for the rest of the frame.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/math.h"

namespace kb {

struct Touch {
    int fingerId = 0;
    Vec2 position;  // pixels, origin bottom-left
    enum class Phase { Began, Moved, Stationary, Ended, Canceled } phase = Phase::Began;
};

// The whole input state of one frame, as a recording keeps it: the buttons
// held and those that went down or up this frame (each in name order), the
// axes (in name order), the touches and the tilt.
struct InputState {
    std::vector<std::string> held, down, up;
    std::vector<std::pair<std::string, float>> axes;
    std::vector<Touch> touches;
    Vec3 acceleration{0, 0, -1};
};

class Input {
  public:
    static bool GetButton(const std::string& name);      // held
    static bool GetButtonDown(const std::string& name);  // went down this frame
    static bool GetButtonUp(const std::string& name);    // went up this frame
    static bool backKeyHeld() { return GetButton("Back"); }
    static bool backKeyDown() { return GetButtonDown("Back"); }
    static const std::vector<Touch>& touches();
    static int touchCount() { return static_cast<int>(touches().size()); }
    static Vec3 acceleration();  // device tilt; (0,0,-1) lying flat
    // A named axis in -1..1 (0 when nothing moves it or the name is unknown).
    static float GetAxis(const std::string& name);
    static void Vibrate();
    static int vibrationCount();

    // Front ends and scripts.
    static void SetButton(const std::string& name, bool down);
    // Clamped to -1..1; a value that is not a number reads as 0.
    static void SetAxis(const std::string& name, float value);
    static void SetTouches(std::vector<Touch> t);
    static void SetAcceleration(Vec3 a);
    static void SetVibrateHook(void (*hook)());
    // Called by the engine at the start of each frame, before the front end polls:
    // clears the this-frame edges.
    static void BeginFrame();
    static void Reset();
    // The frame's state, and the same state put back exactly (edges included),
    // for recordings and their replays.
    static InputState Capture();
    static void Restore(const InputState& state);
};

}  // namespace kb
