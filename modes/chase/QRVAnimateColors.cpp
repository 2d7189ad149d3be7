/*
 * Blends from the colour at index_ to the one at next_ as clock_ runs from 0 to the change time,
 * then moves both indices on. Start must have set the indices and the first colour before Update
 * runs; done_ stops the work for an empty list or a finished single pass.
 */
#include "modes/chase/QRVAnimateColors.h"

#include "platform/random.h"
#include "platform/render.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace kb::Tramond {

KB_REFLECT(QRVAnimateColors) {
    t.field("colorList", &QRVAnimateColors::colorList)
        .field("changeTime", &QRVAnimateColors::changeTime)
        .field("randomColor", &QRVAnimateColors::randomColor)
        .field("isLooping", &QRVAnimateColors::isLooping)
        .field("emission", &QRVAnimateColors::emission);
}

void QRVAnimateColors::Start() {
    if (colorList.empty()) {
        done_ = true;
        return;
    }
    index_ = 0;
    next_ = colorList.size() > 1 ? 1 : 0;
    Apply(colorList[0]);
}

void QRVAnimateColors::Update() {
    if (done_ || colorList.size() < 2) return;
    clock_ += Time::deltaTime();
    // A change time of zero or less becomes a tiny span, so the division below stays defined.
    const float span = changeTime > 0 ? changeTime : 0.0001f;
    if (clock_ >= span) {
        clock_ = 0;
        index_ = next_;
        const int n = static_cast<int>(colorList.size());
        // A random pick can repeat the current colour, which then holds for one span. Without
        // looping, the last step leaves both indices on the final colour, which is applied once
        // more before updates stop.
        if (randomColor)
            next_ = Random::Range(0, n);
        else if (next_ + 1 < n)
            next_ = next_ + 1;
        else if (isLooping)
            next_ = 0;
        else
            done_ = true;
    }
    Apply(Lerp(colorList[static_cast<size_t>(index_)], colorList[static_cast<size_t>(next_)],
               Clamp01(clock_ / span)));
}

// A Graphic takes precedence: when there is one, the renderer's material isn't touched.
void QRVAnimateColors::Apply(Color c) {
    current_ = c;
    if (auto* g = GetComponent<Graphic>()) {
        g->color = c;
        return;
    }
    if (auto* r = GetComponent<Renderer>())
        if (Material* m = r->material()) {
            m->setMainColor(c);
            if (emission) m->SetColor("_EmissionColor", c);
        }
}

}  // namespace kb::Tramond
