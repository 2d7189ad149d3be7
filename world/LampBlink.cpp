/*
 * Switches an object's direct children on and off in a steady beat, which OnEnable restarts and
 * Update advances.
 */
#include "world/LampBlink.h"

#include <cmath>

#include "platform/time.h"

namespace kb {

KB_REFLECT(LampBlink) {
    t.field("period", &LampBlink::period).field("elapsed", &LampBlink::elapsed);
}

bool LampBlink::lit() const {
    if (period <= 0) return true;
    return std::fmod(elapsed, period) < period * 0.5f;
}

void LampBlink::OnEnable() {
    elapsed = 0;
    Show();
}

void LampBlink::Update() {
    elapsed += Time::deltaTime();
    // Dropping whole periods keeps the phase, and stops a growing float from swallowing small
    // frame steps.
    if (period > 0 && elapsed > 1000 * period) elapsed = std::fmod(elapsed, period);
    Show();
}

void LampBlink::Show() {
    const bool on = lit();
    for (Transform* c : transform()->children())
        if (c->gameObject()->activeSelf() != on) c->gameObject()->SetActive(on);
}

}  // namespace kb
