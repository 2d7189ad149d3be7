/*
 * Fades a text or a material back and forth between two colours. Start finds the target once, and
 * Update colours it from the clock alone, so objects with equal settings stay in step.
 */
#include "world/LerpColor.h"

#include <algorithm>
#include <cmath>

#include "platform/time.h"

namespace kb {

KB_REFLECT(LerpColor) {
    t.field("isText", &LerpColor::isText)
        .field("StartColor", &LerpColor::StartColor)
        .field("EndColor", &LerpColor::EndColor)
        .field("time", &LerpColor::time);
}

void LerpColor::Start() {
    if (isText) {
        t = GetComponent<Text>();
    } else if (auto* r = GetComponent<MeshRenderer>()) {
        m = r->material();
    }
}

Color LerpColor::ColorAt(double clock) const {
    float p = 0;
    if (time > 0) {
        // Ping-pong over `time`: up from 0 to time, back down to 0.
        const double period = 2.0 * time;
        double phase = std::fmod(clock, period);
        if (phase < 0) phase += period;
        // With a time of 2 the period is 4, and a clock of 3 gives 1.
        p = static_cast<float>(phase <= time ? phase : period - phase);
    }
    // p is in seconds, not a share of `time`: with a time of 2, EndColor holds from second 1 to 3.
    const float k = std::clamp(p, 0.f, 1.f);
    return {StartColor.r + (EndColor.r - StartColor.r) * k,
            StartColor.g + (EndColor.g - StartColor.g) * k,
            StartColor.b + (EndColor.b - StartColor.b) * k,
            StartColor.a + (EndColor.a - StartColor.a) * k};
}

void LerpColor::Update() {
    const Color c = ColorAt(Time::timeAsDouble());
    if (isText) {
        if (Text* text = t.get()) text->color = c;
    } else if (Material* mat = m.get()) {
        mat->setMainColor(c);
    }
}

}  // namespace kb
