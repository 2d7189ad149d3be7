// A colour that pulses between two colours: a text's colour or a material's
// main colour, rising for `time` seconds and falling back for as long, on the
// game clock.
//
// What must stay true:
// - The colour follows the scaled game clock (a pause holds it), and it is
//   worked out from the clock alone, so two pulses of one length stay in step.
// - The part of the way it goes is clamped to 0..1: a half period over a
//   second holds the end colour for the rest of it, one under a second never
//   reaches it.
// - A material pulse colours the object's own copy, never the shared one.
#pragma once

#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace kb {

class LerpColor : public Component {
    KB_TYPE(LerpColor, kb::Component)
  public:
    bool isText = true;
    Color StartColor = Color::white();
    Color EndColor = Color::white();
    float time = 1.0f;
    Ref<Text> t;
    Ref<Material> m;

    void Start() override;
    void Update() override;
    // The colour at `clock` seconds of game time.
    Color ColorAt(double clock) const;
};

}  // namespace kb
