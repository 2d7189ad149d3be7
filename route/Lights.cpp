/*
 * Switches a vehicle's rear lamps through four operations without parameters, which put fixed
 * lamps into fixed states and remember nothing between calls.
 */
#include "route/Lights.h"

namespace kb {

KB_REFLECT(Lights) {
    t.field("BackLeftonindicators", &Lights::BackLeftonindicators)
        .field("BackLeftoffindicators", &Lights::BackLeftoffindicators)
        .field("BackRightindicators", &Lights::BackRightindicators)
        .field("Brakeleftlight", &Lights::Brakeleftlight)
        .field("BrakeRightRight", &Lights::BrakeRightRight)
        .op("Indicators_Left", &Lights::Indicators_Left)
        .op("Indicators_Right", &Lights::Indicators_Right)
        .op("Brake_Left", &Lights::Brake_Left)
        .op("Brake_Right", &Lights::Brake_Right);
}

namespace {

// A lamp that is not assigned is skipped, so a vehicle may leave fields empty.
void Set(const Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.get()) o->SetActive(on);
}

}  // namespace

void Lights::Indicators_Left() {
    Set(BackRightindicators, false);
}

void Lights::Indicators_Right() {
    Set(BackRightindicators, true);
}

// Sets both lamps of the pair, so the result does not depend on which brake operation ran before.
void Lights::Brake_Left() {
    Set(Brakeleftlight, true);
    Set(BrakeRightRight, false);
}

void Lights::Brake_Right() {
    Set(Brakeleftlight, false);
    Set(BrakeRightRight, true);
}

}  // namespace kb
