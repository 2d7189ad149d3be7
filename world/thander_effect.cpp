#include "world/thander_effect.h"

#include "platform/render.h"
#include "platform/time.h"

namespace kb {

KB_REFLECT(thander_effect) {
    t.field("thandersounds", &thander_effect::thandersounds).op("wait", &thander_effect::wait);
}

void thander_effect::Start() {
    StartCoroutine("Cycle", Cycle());
}

void thander_effect::SetExposure(float v) {
    if (Material* sky = RenderSettings::skybox.get()) sky->SetFloat("_Exposure", v);
}

void thander_effect::wait() {
    if (AudioSource* s = thandersounds.get()) s->Play();
}

Routine thander_effect::Cycle() {
    // Each step ends at its time in the pattern rather than a hold after the
    // frame it began in, so the pattern keeps its 8.4 s however long frames are.
    double due = Time::timeAsDouble();
    for (;;) {
        for (int i = 0; i < kSteps; ++i) {
            SetExposure(kCycle[i].exposure);
            // From the step's time in the pattern too, not from this frame's.
            if (i == kThunderStep)
                Invoke("wait", static_cast<float>(due + kThunderDelay - Time::timeAsDouble()));
            due += kCycle[i].hold;
            co_await WaitForSeconds{static_cast<float>(due - Time::timeAsDouble())};
        }
    }
}

}  // namespace kb
