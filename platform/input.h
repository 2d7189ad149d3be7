// Player input as game logic sees it: named buttons (the front ends map keys,
// gamepad buttons and on-screen controls onto these names), the back key,
// touches, tilt and vibration. Front ends write it during the input phase of a
// frame; game logic reads it for the rest of the frame.
#pragma once

#include <string>
#include <vector>

#include "platform/math.h"

namespace kb {

struct Touch {
    int fingerId = 0;
    Vec2 position;  // pixels, origin bottom-left
    enum class Phase { Began, Moved, Stationary, Ended, Canceled } phase = Phase::Began;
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
    static void Vibrate();
    static int vibrationCount();

    // Front ends and scripts.
    static void SetButton(const std::string& name, bool down);
    static void SetTouches(std::vector<Touch> t);
    static void SetAcceleration(Vec3 a);
    static void SetVibrateHook(void (*hook)());
    // Called by the engine at the start of each frame, before the front end polls:
    // clears the this-frame edges.
    static void BeginFrame();
    static void Reset();
};

}  // namespace kb
