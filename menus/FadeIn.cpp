/*
 * Unless isOnce is set, Update recomputes the alpha from Tempcolor and delay and writes it to the
 * Image that Awake found; without an Image it does nothing.
 */
#include "menus/FadeIn.h"

#include <algorithm>

#include "platform/time.h"

namespace kb {

KB_REFLECT(FadeIn) {
    t.field("time", &FadeIn::time)
        .field("delay", &FadeIn::delay)
        .field("Tempcolor", &FadeIn::Tempcolor)
        .field("isOnce", &FadeIn::isOnce)
        .field("tempDone", &FadeIn::tempDone)
        .op("ChangeValue", &FadeIn::ChangeValue);
}

// The equality test prevents a division by zero. The range may run downwards: IL(1, 0, 0.25) is
// (0.25 - 1) / (0 - 1) = 0.75.
float FadeIn::IL(float p, float q, float v) {
    if (p == q) return 0;
    return std::clamp((v - p) / (q - p), 0.f, 1.f);
}

void FadeIn::Awake() {
    img = GetComponent<Image>();
    // Kept because Update counts delay down and, once it is below zero, restores it from this
    // copy.
    delayTemp = delay;
}

void FadeIn::ChangeValue(float value) {
    if (Image* i = img.get()) i->fillAmount = value;
}

void FadeIn::Update() {
    Image* i = img.get();
    if (!i) return;
    if (!isOnce) {
        float a = Tempcolor.a;
        if (a < 1 && delay > 0) {
            Tempcolor.a = IL(a, 0, time);
            i->color = Tempcolor;
        } else {
            delay -= Time::deltaTime();
            if (delay < 0) {
                Tempcolor.a = IL(0, a, time);
                i->color = Tempcolor;
                delay = delayTemp;
            }
        }
    }
    if (!tempDone) {
        if (i->fillAmount.value() < 1 && delay > 0)
            i->fillAmount = i->fillAmount.value() + Time::deltaTime() * time;
        tempDone = true;
    }
}

}  // namespace kb
