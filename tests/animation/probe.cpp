/*
 * Registers by name the EventProbe field and methods that clip curves and events reach.
 */
#include "anim_fixture.h"

namespace kbtest {
KB_REFLECT(EventProbe) {
    t.field("intensity", &EventProbe::intensity)
        .op("AnimationEnd", &EventProbe::AnimationEnd)
        .op("Step", &EventProbe::Step)
        .op("Hide", &EventProbe::Hide);
}
}  // namespace kbtest
