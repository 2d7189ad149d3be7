// The shine sweep. Its clock runs on unscaled time by default: the menus that
// carry it are shown while the game is paused.
#include <cmath>

#include "platform/time.h"
#include "platform/tween.h"

namespace kb {

KB_REFLECT(ShineEffect) {
    t.field("duration", &ShineEffect::duration)
        .field("interval", &ShineEffect::interval)
        .field("width", &ShineEffect::width)
        .field("softness", &ShineEffect::softness)
        .field("rotation", &ShineEffect::rotation)
        .field("brightness", &ShineEffect::brightness)
        .field("color", &ShineEffect::color)
        .field("ease", &ShineEffect::ease)
        .field("loop", &ShineEffect::loop)
        .field("ignoreTimeScale", &ShineEffect::ignoreTimeScale)
        .op("Play", &ShineEffect::Play);
}

void ShineEffect::Play() {
    clock_ = 0;
    location_ = 0;
    visible_ = true;
    done_ = false;
}

void ShineEffect::OnEnable() {
    Play();
}

void ShineEffect::OnDisable() {
    visible_ = false;
    location_ = 0;
}

void ShineEffect::Update() {
    if (done_) return;
    const float sweep = duration > 1e-4f ? duration : 1e-4f;
    const float rest = interval > 0 ? interval : 0;
    clock_ += ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
    if (!loop && clock_ >= sweep) {
        done_ = true;
        visible_ = false;
        location_ = 1;
        return;
    }
    // Keep the clock within one cycle so a menu left open for hours does not
    // lose float precision.
    const float cycle = sweep + rest;
    if (clock_ >= cycle) clock_ -= cycle * std::floor(clock_ / cycle);
    if (clock_ < sweep) {
        visible_ = true;
        location_ = EaseValue(ease, clock_ / sweep);
    } else {
        visible_ = false;
        location_ = 1;
    }
}

}  // namespace kb
