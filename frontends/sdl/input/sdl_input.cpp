// SDL events into platform/input.h. Everything here is driven by events, not
// by SDL's polled state, so the same code answers real devices and events a
// test pushes, and a press and release between two frames still shows as a
// down and an up edge.
#include "frontends/sdl/input/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/device/input_bindings.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/log.h"

namespace kb {

namespace {

// One controller input a button can be bound to.
struct PadInput {
    bool isAxis = false;
    int index = 0;  // SDL_GameControllerButton or SDL_GameControllerAxis
    int sign = 1;   // axis direction that presses
};

// Binding names turned into SDL codes once, in Resolve, so that handling an event compares numbers
// rather than strings.
struct ResolvedButton {
    std::string name;
    std::vector<SDL_Scancode> keys;
    std::vector<PadInput> pad;
};

struct ResolvedAxis {
    std::string name;
    std::vector<SDL_Scancode> negKeys, posKeys;
    std::vector<PadInput> negPad, posPad;
    std::vector<int> sticks;  // SDL_GameControllerAxis
};

// What events have last said about one controller. State::pads keys these by joystick instance id,
// and axis values run from -1 to 1.
struct Pad {
    SDL_GameController* handle = nullptr;  // null for a controller only seen in events
    bool buttons[SDL_CONTROLLER_BUTTON_MAX] = {};
    float axes[SDL_CONTROLLER_AXIS_MAX] = {};
    bool hasAccel = false;
    float accel[3] = {0, 0, 0};
};

// One finger, or the left mouse button, from its press until its end has been reported. Event
// handlers write pos, moved, up and canceled; FinishSdlInputFrame turns them into a phase, sets
// reported and done, and erases the record. Once up is set, events no longer match the record, but
// it keeps its id until it is erased.
struct TouchRec {
    int id = 0;
    bool mouse = false;
    SDL_TouchID device = 0;
    SDL_FingerID finger = 0;
    Vec2 pos;
    bool reported = false;
    bool moved = false;
    bool up = false;
    bool canceled = false;
    bool done = false;  // its end has been reported
};

struct State {
    bool initialised = false;
    bool controllerSystem = false;
    std::vector<ResolvedButton> buttons;
    std::vector<ResolvedAxis> axes;
    std::vector<SDL_Scancode> tiltLeft, tiltRight;
    float tiltAmount = 0.5f;
    bool tiltSensor = true;
    float axisThreshold = 0.5f;
    std::set<int> keys;  // scancodes held
    std::map<SDL_JoystickID, Pad> pads;
    std::vector<TouchRec> touches;
    // The window that last gave a usable size, used when an event's own window id leads nowhere.
    Uint32 lastWindow = 0;
    std::function<void(const SDL_Event&)> observer;
};

State& S() {
    static State s;
    return s;
}

// Replaces the whole resolved mapping. An unknown name is logged and skipped, so the other sources
// of the same button or axis still work.
void Resolve(const InputBindings& b) {
    auto& s = S();
    s.buttons.clear();
    auto key = [](const std::string& name, const std::string& owner,
                  std::vector<SDL_Scancode>& out) {
        SDL_Scancode sc = SDL_GetScancodeFromName(name.c_str());
        if (sc == SDL_SCANCODE_UNKNOWN)
            Debug::Log("Input bindings: unknown key \"" + name + "\" for " + owner);
        else
            out.push_back(sc);
    };
    auto pad = [](const std::string& p, const std::string& owner, std::vector<PadInput>& out) {
        // Button names are tried first, then the axis reading. For "lefty-" the button lookup
        // fails, the trailing '-' is cut off and sets sign to -1, and "lefty" is looked up as an
        // axis. Without a suffix the positive direction presses.
        SDL_GameControllerButton btn = SDL_GameControllerGetButtonFromString(p.c_str());
        if (btn != SDL_CONTROLLER_BUTTON_INVALID) {
            out.push_back({false, btn, 1});
            return;
        }
        std::string axisName = p;
        int sign = 1;
        if (!axisName.empty() && (axisName.back() == '+' || axisName.back() == '-')) {
            sign = axisName.back() == '-' ? -1 : 1;
            axisName.pop_back();
        }
        SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(axisName.c_str());
        if (axis != SDL_CONTROLLER_AXIS_INVALID)
            out.push_back({true, axis, sign});
        else
            Debug::Log("Input bindings: unknown controller input \"" + p + "\" for " + owner);
    };
    for (const auto& bb : b.buttons) {
        ResolvedButton r;
        r.name = bb.name;
        for (const auto& k : bb.keys) key(k, bb.name, r.keys);
        for (const auto& p : bb.pad) pad(p, bb.name, r.pad);
        s.buttons.push_back(std::move(r));
    }
    s.axes.clear();
    for (const auto& ab : b.axes) {
        ResolvedAxis r;
        r.name = ab.name;
        for (const auto& k : ab.negative.keys) key(k, ab.name, r.negKeys);
        for (const auto& k : ab.positive.keys) key(k, ab.name, r.posKeys);
        for (const auto& p : ab.negative.pad) pad(p, ab.name, r.negPad);
        for (const auto& p : ab.positive.pad) pad(p, ab.name, r.posPad);
        for (const auto& st : ab.stick) {
            SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(st.c_str());
            if (axis != SDL_CONTROLLER_AXIS_INVALID)
                r.sticks.push_back(axis);
            else
                Debug::Log("Input bindings: unknown controller axis \"" + st + "\" for " + ab.name);
        }
        s.axes.push_back(std::move(r));
    }
    s.tiltLeft.clear();
    s.tiltRight.clear();
    for (const auto& k : b.tilt.leftKeys) key(k, "tilt", s.tiltLeft);
    for (const auto& k : b.tilt.rightKeys) key(k, "tilt", s.tiltRight);
    s.tiltAmount = b.tilt.amount;
    s.tiltSensor = b.tilt.controllerSensor;
    s.axisThreshold = b.axisThreshold;
}

bool PadHeld(const PadInput& in) {
    for (const auto& [id, pad] : S().pads) {
        if (!in.isAxis) {
            if (pad.buttons[in.index]) return true;
        } else if (pad.axes[in.index] * static_cast<float>(in.sign) > S().axisThreshold) {
            return true;
        }
    }
    return false;
}

bool AnyKey(const std::vector<SDL_Scancode>& keys) {
    for (SDL_Scancode k : keys)
        if (S().keys.count(k)) return true;
    return false;
}

bool AnyPad(const std::vector<PadInput>& ins) {
    for (const auto& p : ins)
        if (PadHeld(p)) return true;
    return false;
}

// Keys and pad buttons of an axis win over a stick; a stick counts beyond the
// threshold's dead zone so a resting stick reads 0.
float AxisValue(const ResolvedAxis& a) {
    // Opposite directions held together cancel to 0, and the sticks are then read as if neither
    // were pressed.
    float v = 0;
    if (AnyKey(a.negKeys) || AnyPad(a.negPad)) v -= 1;
    if (AnyKey(a.posKeys) || AnyPad(a.posPad)) v += 1;
    if (v != 0) return v;
    // With the default threshold of 0.5 the dead zone is 0.2: a stick at 0.15 reads 0, one at 0.25
    // is returned as it is, without rescaling. The first stick past the dead zone wins, in binding
    // order and then by controller id.
    const float dead = S().axisThreshold * 0.4f;
    for (int st : a.sticks)
        for (const auto& [id, pad] : S().pads)
            if (std::fabs(pad.axes[st]) > dead) return pad.axes[st];
    return 0;
}

// A button is held while any of its sources is; Input::SetButton makes the
// edges only when that changes.
void UpdateButtons() {
    // Recomputes every named button and axis from the stored key and pad state, so whoever changes
    // that state has to call this afterwards for Input to see it.
    for (const auto& b : S().buttons) {
        bool held = AnyKey(b.keys);
        for (const auto& p : b.pad) held = held || PadHeld(p);
        Input::SetButton(b.name, held);
    }
    for (const auto& a : S().axes) Input::SetAxis(a.name, AxisValue(a));
}

// Window points to drawable pixels, origin bottom-left.
bool WindowGeometry(Uint32 windowId, int& ww, int& wh, int& pw, int& ph) {
    // Tries the event's window, then the last usable one, then whichever has keyboard or mouse
    // focus. A pushed event may carry no window id at all.
    SDL_Window* win = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
    if (!win && S().lastWindow) win = SDL_GetWindowFromID(S().lastWindow);
    if (!win) win = SDL_GetKeyboardFocus();
    if (!win) win = SDL_GetMouseFocus();
    if (!win) return false;
    SDL_GetWindowSize(win, &ww, &wh);
    SDL_GetWindowSizeInPixels(win, &pw, &ph);
    // FromPoints divides by these sizes, so an empty window counts as none.
    if (ww <= 0 || wh <= 0) return false;
    // Without a usable pixel size, one point is taken as one pixel.
    if (pw <= 0 || ph <= 0) {
        pw = ww;
        ph = wh;
    }
    S().lastWindow = SDL_GetWindowID(win);
    return true;
}

// Scales and flips in one go. In an 800x600 window drawn at 1600x1200 pixels, point (100, 50)
// becomes (200, 1100). With no window the values stay in points and y only changes sign.
Vec2 FromPoints(Uint32 windowId, int x, int y) {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    if (!WindowGeometry(windowId, ww, wh, pw, ph))
        return {static_cast<float>(x), static_cast<float>(-y)};
    float sx = static_cast<float>(pw) / static_cast<float>(ww);
    float sy = static_cast<float>(ph) / static_cast<float>(wh);
    return {static_cast<float>(x) * sx, static_cast<float>(wh - y) * sy};
}

// SDL gives finger positions as 0..1 from the top left, so y 0.25 on a drawable 1200 pixels high
// becomes 900. With no window the result stays in 0..1, merely flipped.
Vec2 FromNormalised(Uint32 windowId, float x, float y) {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    if (!WindowGeometry(windowId, ww, wh, pw, ph)) return {x, 1 - y};
    return {x * static_cast<float>(pw), (1 - y) * static_cast<float>(ph)};
}

// The smallest id not in the list: with 0 and 2 taken it gives 1. A touch that is up but not yet
// reported still holds its id, so a new press in the same frame cannot be mistaken for it.
int FreeTouchId() {
    for (int id = 0;; ++id) {
        bool used = false;
        for (const auto& t : S().touches) used = used || t.id == id;
        if (!used) return id;
    }
}

// The mouse is a single touch, so its device and finger are ignored. The returned pointer goes
// into the touches vector and is invalid after the next push_back.
TouchRec* FindTouch(bool mouse, SDL_TouchID device, SDL_FingerID finger) {
    for (auto& t : S().touches)
        if (!t.up && t.mouse == mouse && (mouse || (t.device == device && t.finger == finger)))
            return &t;
    return nullptr;
}

// A second press of the same finger without a release ends the earlier record and starts a fresh
// one. The old record is still listed when FreeTouchId runs, so the two get different ids.
void BeginTouch(bool mouse, SDL_TouchID device, SDL_FingerID finger, Vec2 pos) {
    if (TouchRec* old = FindTouch(mouse, device, finger)) old->up = true;  // a lost up
    TouchRec t;
    t.id = FreeTouchId();
    t.mouse = mouse;
    t.device = device;
    t.finger = finger;
    t.pos = pos;
    S().touches.push_back(t);
}

void MoveTouch(bool mouse, SDL_TouchID device, SDL_FingerID finger, Vec2 pos) {
    if (TouchRec* t = FindTouch(mouse, device, finger)) {
        // Latched until the frame ends: a finger that moves away and back between two frames still
        // shows as Moved, while an event repeating the same position does not set it.
        if (!(t->pos == pos)) t->moved = true;
        t->pos = pos;
    }
}

void EndTouch(bool mouse, SDL_TouchID device, SDL_FingerID finger, Vec2 pos) {
    if (TouchRec* t = FindTouch(mouse, device, finger)) {
        t->pos = pos;
        t->up = true;
    }
}

// Focus went elsewhere: nothing may stay held (a gas pedal stuck down after
// switching windows is the classic fault).
void ReleaseEverything() {
    auto& s = S();
    s.keys.clear();
    for (auto& [id, pad] : s.pads) {
        // The accelerometer values are left alone, since they describe how the controller lies
        // rather than something held.
        std::fill(std::begin(pad.buttons), std::end(pad.buttons), false);
        std::fill(std::begin(pad.axes), std::end(pad.axes), 0.f);
    }
    // Touches that had already ended keep their normal end; the ones still down are canceled, so
    // letting go is not taken for a click.
    for (auto& t : s.touches)
        if (!t.up) {
            t.up = true;
            t.canceled = true;
        }
    // Passes the cleared state on, which gives the held buttons their up edge now rather than at
    // the next key event.
    UpdateButtons();
}

// Creates the entry when the id is new, so button and axis events work for a controller that was
// never opened; its handle then stays null.
Pad& PadFor(SDL_JoystickID id) {
    return S().pads[id];
}

// Takes a device index, which is valid only for opening. Later events name the controller by its
// instance id, so that is the key used for pads.
void OpenController(int deviceIndex) {
    if (!S().controllerSystem || !SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        Debug::Log(std::string("Input: cannot open controller: ") + SDL_GetError());
        return;
    }
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    Pad& pad = PadFor(id);
    if (pad.handle) {  // already open (the added event comes once per device, but be safe)
        // SDL counts opens of the same controller, so this close gives back the extra reference
        // and leaves the first handle usable.
        SDL_GameControllerClose(c);
        return;
    }
    pad.handle = c;
    if (SDL_GameControllerHasSensor(c, SDL_SENSOR_ACCEL))
        SDL_GameControllerSetSensorEnabled(c, SDL_SENSOR_ACCEL, SDL_TRUE);
    const char* name = SDL_GameControllerName(c);
    Debug::Log(std::string("Input: controller connected: ") + (name ? name : "unnamed"));
}

void CloseController(SDL_JoystickID id) {
    auto it = S().pads.find(id);
    if (it == S().pads.end()) return;
    if (it->second.handle) SDL_GameControllerClose(it->second.handle);
    // Erased before the update, so buttons held by this controller alone are released, while those
    // with another source still down stay held.
    S().pads.erase(it);
    UpdateButtons();
}

void Rumble() {
    // The low-frequency motor runs at three quarters of full strength and the high-frequency one
    // at full, for 400 ms. Controllers known only from events have no handle and are skipped.
    for (auto& [id, pad] : S().pads)
        if (pad.handle) SDL_GameControllerRumble(pad.handle, 0xC000, 0xFFFF, 400);
}

Vec3 Tilt() {
    auto& s = S();
    const bool keyed = AnyKey(s.tiltLeft) || AnyKey(s.tiltRight);
    // Held tilt keys win over a sensor, so a player with a motion-sensing
    // controller lying on the desk can still steer by keys.
    if (s.tiltSensor && !keyed)
        for (const auto& [id, pad] : s.pads)
            if (pad.hasAccel) {
                // The sensor reads the push against gravity in m/s²; the game
                // wants the direction of gravity in units of g.
                float g = SDL_STANDARD_GRAVITY;
                // A reading of {0, 9.80665, 0} becomes {0, -1, 0}. The first controller that has
                // sent a reading is used, in order of instance id.
                return {-pad.accel[0] / g, -pad.accel[1] / g, -pad.accel[2] / g};
            }
    float x = 0;
    if (AnyKey(s.tiltLeft)) x -= s.tiltAmount;
    if (AnyKey(s.tiltRight)) x += s.tiltAmount;
    // Keeps the vector at unit length: x 0.5 gives z about -0.866, and with no key or both held it
    // is {0, 0, -1}. The max stops a tilt amount above 1 from taking the root of a negative
    // number.
    return {x, 0, -std::sqrt(std::max(0.f, 1 - x * x))};
}

}  // namespace

bool InitSdlInput(const SdlInputOptions& opts) {
    auto& s = S();
    // A second call starts over, closing the controllers first so the subsystem counts stay
    // balanced.
    if (s.initialised) ShutdownSdlInput();
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        Debug::Log(std::string("Input: no event system: ") + SDL_GetError());
        return false;
    }
    // Failure here is not fatal: keyboard, mouse and touch go on, and OpenController returns at
    // once while this flag is false.
    s.controllerSystem = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!s.controllerSystem)
        Debug::Log(std::string("Input: controllers unavailable: ") + SDL_GetError());
    // Touches are ours to make from the mouse; SDL must not make them twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Fingers still produce mouse events in SDL's queue, where the observer can see them;
    // HandleSdlInputEvent drops them by their SDL_TOUCH_MOUSEID.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");

    InputBindings b;
    std::string err;
    if (!LoadInputBindings(opts.bindingsResource, b, err)) {
        Debug::Log("Input bindings: " + err + "; using the built-in ones");
        b = InputBindings::Defaults();
    }
    Resolve(b);
    Input::SetVibrateHook(&Rumble);
    s.initialised = true;
    // Controllers plugged in before the controller system started here may
    // have had their "added" events drained already: open them now (the
    // events that do come find them open).
    if (s.controllerSystem)
        for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenController(i);
    return true;
}

void ShutdownSdlInput() {
    auto& s = S();
    if (!s.initialised) return;
    // Handles have to be closed while the controller subsystem is still running, so this comes
    // before SDL_QuitSubSystem.
    for (auto& [id, pad] : s.pads)
        if (pad.handle) SDL_GameControllerClose(pad.handle);
    s.pads.clear();
    s.keys.clear();
    s.touches.clear();
    Input::SetVibrateHook(nullptr);
    // Subsystems are reference counted, so this one is given back only if its own init succeeded.
    if (s.controllerSystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    s.controllerSystem = false;
    s.initialised = false;
}

void SetSdlEventObserver(std::function<void(const SDL_Event&)> observer) {
    S().observer = std::move(observer);
}

// Keys and controllers reach Input at once through UpdateButtons. Touches and tilt are only
// recorded here and go out in FinishSdlInputFrame.
void HandleSdlInputEvent(const SDL_Event& e) {
    auto& s = S();
    switch (e.type) {
        case SDL_QUIT:
            if (Engine* eng = Engine::current()) eng->RequestQuit();
            break;
        case SDL_APP_LOWMEMORY:
            Device::NotifyLowMemory();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseEverything();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Key repeat sends further down events; inserting the same scancode into a set again
            // changes nothing, so no new press arises.
            if (e.type == SDL_KEYDOWN)
                s.keys.insert(e.key.keysym.scancode);
            else
                s.keys.erase(e.key.keysym.scancode);
            UpdateButtons();
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Mouse events that SDL made from a finger are skipped, as the finger event already
            // started a touch.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (e.type == SDL_MOUSEBUTTONDOWN)
                BeginTouch(true, 0, 0, FromPoints(e.button.windowID, e.button.x, e.button.y));
            else
                EndTouch(true, 0, 0, FromPoints(e.button.windowID, e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            // With the button up no mouse touch is found, so plain hovering does nothing.
            MoveTouch(true, 0, 0, FromPoints(e.motion.windowID, e.motion.x, e.motion.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // The mirror case: a finger event made from the mouse, which is already handled as the
            // mouse touch.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            Vec2 p = FromNormalised(e.tfinger.windowID, e.tfinger.x, e.tfinger.y);
            if (e.type == SDL_FINGERDOWN)
                BeginTouch(false, e.tfinger.touchId, e.tfinger.fingerId, p);
            else if (e.type == SDL_FINGERMOTION)
                MoveTouch(false, e.tfinger.touchId, e.tfinger.fingerId, p);
            else
                EndTouch(false, e.tfinger.touchId, e.tfinger.fingerId, p);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // In the added event "which" is a device index, while in the removed event it is an
            // instance id.
            OpenController(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            CloseController(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // The index comes from the event and addresses a fixed array, so it is checked first.
            if (e.cbutton.button < SDL_CONTROLLER_BUTTON_MAX) {
                PadFor(e.cbutton.which).buttons[e.cbutton.button] =
                    e.type == SDL_CONTROLLERBUTTONDOWN;
                UpdateButtons();
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis < SDL_CONTROLLER_AXIS_MAX) {
                // The raw range is lopsided: 32767 gives exactly 1, but -32768 would fall just
                // below -1 and is clamped.
                PadFor(e.caxis.which).axes[e.caxis.axis] =
                    std::max(-1.f, static_cast<float>(e.caxis.value) / 32767.f);
                UpdateButtons();
            }
            break;
        case SDL_CONTROLLERSENSORUPDATE:
            if (e.csensor.sensor == SDL_SENSOR_ACCEL) {
                Pad& pad = PadFor(e.csensor.which);
                pad.hasAccel = true;
                std::copy(e.csensor.data, e.csensor.data + 3, pad.accel);
            }
            break;
        default:
            break;
    }
}

// Call it once per frame even when no event came, because that is what turns Began into Stationary
// for a resting finger. A quick tap takes two calls: the first reports Began and keeps the record
// although up is set, the second reports Ended and erases it.
void FinishSdlInputFrame() {
    auto& s = S();
    std::vector<Touch> out;
    out.reserve(s.touches.size());
    for (auto& t : s.touches) {
        Touch::Phase ph;
        // A touch that began and ended between two frames still shows its
        // Began first and its end on the next frame, so a quick tap clicks.
        if (!t.reported)
            ph = Touch::Phase::Began;
        else if (t.up)
            ph = t.canceled ? Touch::Phase::Canceled : Touch::Phase::Ended;
        else
            ph = t.moved ? Touch::Phase::Moved : Touch::Phase::Stationary;
        t.reported = true;
        // Cleared even after Began, so movement from before the first report is not reported again
        // as Moved; pos already includes it.
        t.moved = false;
        t.done = ph == Touch::Phase::Ended || ph == Touch::Phase::Canceled;
        out.push_back(Touch{t.id, t.pos, ph});
    }
    std::erase_if(s.touches, [](const TouchRec& t) { return t.done; });
    Input::SetTouches(std::move(out));
    Input::SetAcceleration(Tilt());
}

void PollSdlInput() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        HandleSdlInputEvent(e);
        if (S().observer) S().observer(e);
    }
    // Runs after the queue is drained, so the touches handed over reflect the latest events.
    FinishSdlInputFrame();
}

}  // namespace kb
