#include "platform/input.h"

#include <map>
#include <set>

namespace kb {

namespace {
struct State {
    std::set<std::string> held, down, up;
    std::vector<Touch> touches;
    Vec3 accel{0, 0, -1};
    int vibrations = 0;
    void (*vibrate)() = nullptr;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

bool Input::GetButton(const std::string& n) { return S().held.count(n) > 0; }
bool Input::GetButtonDown(const std::string& n) { return S().down.count(n) > 0; }
bool Input::GetButtonUp(const std::string& n) { return S().up.count(n) > 0; }
const std::vector<Touch>& Input::touches() { return S().touches; }
Vec3 Input::acceleration() { return S().accel; }

void Input::Vibrate() {
    S().vibrations++;
    if (S().vibrate) S().vibrate();
}
int Input::vibrationCount() { return S().vibrations; }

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

void Input::SetTouches(std::vector<Touch> t) { S().touches = std::move(t); }
void Input::SetAcceleration(Vec3 a) { S().accel = a; }
void Input::SetVibrateHook(void (*hook)()) { S().vibrate = hook; }

void Input::BeginFrame() {
    S().down.clear();
    S().up.clear();
}

void Input::Reset() {
    auto hook = S().vibrate;
    S() = State{};
    S().vibrate = hook;
}

}  // namespace kb
