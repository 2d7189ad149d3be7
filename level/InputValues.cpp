/*
 * Registers each driving input under its own name, so that a copy of the HUD's inputs can be read
 * through reflection.
 */
#include "level/InputValues.h"

namespace kb {

KB_REFLECT(InputValues) {
    t.field("Throtle", &InputValues::Throtle)
        .field("Brake", &InputValues::Brake)
        .field("steering", &InputValues::steering)
        .field("gyroinput", &InputValues::gyroinput)
        .field("Boostinput", &InputValues::Boostinput)
        .field("Handbrake", &InputValues::Handbrake)
        .field("onpressbrake", &InputValues::onpressbrake);
}

}  // namespace kb
