// The desktop's input devices feeding platform/input.h: the mouse as one touch,
// real multi-touch from finger events, the keyboard, game controllers. Keys and
// controller buttons become the named buttons of content/input/bindings.json;
// Escape and a controller's Back button are the back key ("Back"); tilt comes
// from two keys while one is held, else from a controller's motion sensor;
// Input::Vibrate rumbles the controllers.
//
// What must stay true:
// - A named button is held while any key, controller button or axis bound to
//   it is held: releasing one of two sources keeps the button held.
// - Every finger is its own touch with a stable id for as long as it is down,
//   so several on-screen buttons can be held at once.
// - Touch positions are in drawable pixels with the origin at the bottom left.
#pragma once

#include <functional>
#include <string>

union SDL_Event;

namespace kb {

struct SdlInputOptions {
    // Content resource of the key and controller mapping.
    std::string bindingsResource = "input/bindings.json";
};

// Opens the controller subsystem and the controllers already plugged in, and
// loads the bindings (falling back to built-in defaults with a log line when
// the file is missing or broken). Call after SDL_Init with video. False only
// when SDL's event system is unusable.
bool InitSdlInput(const SdlInputOptions& opts = {});
void ShutdownSdlInput();

// Drains SDL's event queue into platform/input.h (the engine's input poller).
// SDL_QUIT asks the engine to quit. Every event, input or not, is then passed
// to the observer, so the window can react to resizes.
void PollSdlInput();
void SetSdlEventObserver(std::function<void(const SDL_Event&)> observer);

// For a loop that drains SDL's queue itself: pass each event to
// HandleSdlInputEvent, then call FinishSdlInputFrame once per frame.
void HandleSdlInputEvent(const SDL_Event& e);
void FinishSdlInputFrame();

}  // namespace kb
