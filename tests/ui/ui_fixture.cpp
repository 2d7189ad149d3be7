/*
 * Registers Receiver's methods under the string names that the tests' persistent bindings use,
 * such as "Hit" and "Press".
 */
#include "ui_fixture.h"

namespace uitest {
KB_REFLECT(Receiver) {
    t.op("Hit", &Receiver::Hit)
        .op("SetInt", &Receiver::SetInt)
        .op("SetFloat", &Receiver::SetFloat)
        .op("SetBool", &Receiver::SetBool)
        .op("SetText", &Receiver::SetText)
        .op("TakeObject", &Receiver::TakeObject)
        .op("Press", &Receiver::Press)
        .op("Release", &Receiver::Release);
}
}  // namespace uitest
