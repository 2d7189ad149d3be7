/*
 * Keeps one process-wide snapshot of input: held buttons, the frame's presses and releases, axes,
 * touches and acceleration. Setters write it and getters look buttons and axes up by name, an
 * unknown name reading as not pressed or 0. BeginFrame drops the presses and releases, so it has
 * to run before the frame's SetButton calls; everything else stays until it is overwritten.
 */
#include "platform/input.h"

#include <map>
#include <set>

namespace kb {

namespace {
struct State {
    std::set<std::string> held, down, up;
    std::map<std::string, float> axes;
    std::vector<Touch> touches;
    Vec3 accel{0, 0, -1};
    int vibrations = 0;
    void (*vibrate)() = nullptr;
};
// Built on first use, so a call made while other files' statics are still being set up finds it
// ready.
State& S() {
    static State s;
    return s;
}
}  // namespace

bool Input::GetButton(const std::string& n) {
    return S().held.count(n) > 0;
}
bool Input::GetButtonDown(const std::string& n) {
    return S().down.count(n) > 0;
}
bool Input::GetButtonUp(const std::string& n) {
    return S().up.count(n) > 0;
}
const std::vector<Touch>& Input::touches() {
    return S().touches;
}
Vec3 Input::acceleration() {
    return S().accel;
}

float Input::GetAxis(const std::string& n) {
    auto it = S().axes.find(n);
    return it == S().axes.end() ? 0.f : it->second;
}

void Input::SetAxis(const std::string& n, float value) {
    // NaN is the one value unequal to itself and becomes 0; 3 becomes 1 and -0.2 stays.
    S().axes[n] = value == value ? Clamp(value, -1.f, 1.f) : 0.f;
}

void Input::Vibrate() {
    S().vibrations++;
    if (S().vibrate) S().vibrate();
}
int Input::vibrationCount() {
    return S().vibrations;
}

// Only a change is recorded: a second SetButton(n, true) while held adds no new press. Pressed and
// released within one frame, a button is in both down and up but no longer held.
void Input::SetButton(const std::string& n, bool isDown) {
    auto& s = S();
    if (isDown && !s.held.count(n)) {
        s.held.insert(n);
        s.down.insert(n);
    } else if (!isDown && s.held.count(n)) {
        s.held.erase(n);
        s.up.insert(n);
    }
}

void Input::SetTouches(std::vector<Touch> t) {
    S().touches = std::move(t);
}
void Input::SetAcceleration(Vec3 a) {
    S().accel = a;
}
void Input::SetVibrateHook(void (*hook)()) {
    S().vibrate = hook;
}

void Input::BeginFrame() {
    S().down.clear();
    S().up.clear();
}

InputState Input::Capture() {
    const State& s = S();
    InputState out;
    out.held.assign(s.held.begin(), s.held.end());
    out.down.assign(s.down.begin(), s.down.end());
    out.up.assign(s.up.begin(), s.up.end());
    out.axes.assign(s.axes.begin(), s.axes.end());
    out.touches = s.touches;
    out.acceleration = s.accel;
    return out;
}

// Axes go through the same clamp as SetAxis. The vibration count and hook are not in InputState,
// so they keep their values.
void Input::Restore(const InputState& in) {
    State& s = S();
    s.held = {in.held.begin(), in.held.end()};
    s.down = {in.down.begin(), in.down.end()};
    s.up = {in.up.begin(), in.up.end()};
    s.axes.clear();
    for (const auto& [name, value] : in.axes)
        s.axes[name] = value == value ? Clamp(value, -1.f, 1.f) : 0.f;
    s.touches = in.touches;
    s.accel = in.acceleration;
}

void Input::Reset() {
    // The hook is carried over because assigning a new State would null it; the vibration count
    // does go back to 0.
    auto hook = S().vibrate;
    S() = State{};
    S().vibrate = hook;
}

}  // namespace kb
