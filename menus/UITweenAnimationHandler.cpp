/*
 * Schedules up to four independent tweens when the element is enabled and drops them when it is
 * disabled. OnEnable checks one switch per kind and invokes the matching method by name after that
 * kind's delay; the method then reads its settings record and starts the tween. Settings are
 * therefore read when the delay has run out, not when the element is shown.
 */
#include "menus/UITweenAnimationHandler.h"

#include "platform/log.h"

#include "platform/ui.h"

namespace kb {

KB_REFLECT(Positions) {
    t.field("setLoopClamp", &Positions::setLoopClamp)
        .field("EndPos", &Positions::EndPos)
        .field("time", &Positions::time)
        .field("delay", &Positions::delay)
        .field("easeType", &Positions::easeType);
}
KB_REFLECT(Rotations) {
    t.field("EndRotation", &Rotations::EndRotation)
        .field("time", &Rotations::time)
        .field("delay", &Rotations::delay)
        .field("easeType", &Rotations::easeType);
}
KB_REFLECT(Scaling) {
    t.field("EndScale", &Scaling::EndScale)
        .field("time", &Scaling::time)
        .field("delay", &Scaling::delay)
        .field("easeType", &Scaling::easeType);
}
KB_REFLECT(Alpha) {
    t.field("Start", &Alpha::Start)
        .field("End", &Alpha::End)
        .field("time", &Alpha::time)
        .field("delay", &Alpha::delay)
        .field("easeType", &Alpha::easeType);
}
KB_REFLECT(UITweenAnimationHandler) {
    t.field("EnableMove", &UITweenAnimationHandler::EnableMove)
        .field("EnableRotation", &UITweenAnimationHandler::EnableRotation)
        .field("EnableScale", &UITweenAnimationHandler::EnableScale)
        .field("EnableAlpha", &UITweenAnimationHandler::EnableAlpha)
        .field("_positions", &UITweenAnimationHandler::_positions)
        .field("_rotations", &UITweenAnimationHandler::_rotations)
        .field("_scaling", &UITweenAnimationHandler::_scaling)
        .field("_alpha", &UITweenAnimationHandler::_alpha)
        .op("MoveTween", &UITweenAnimationHandler::MoveTween)
        .op("RotateTween", &UITweenAnimationHandler::RotateTween)
        .op("ScaleTween", &UITweenAnimationHandler::ScaleTween)
        .op("AlphaTween", &UITweenAnimationHandler::AlphaTween);
}

namespace {
// Turns an ease name from the settings into the enum value. An unknown name is logged and gives
// Linear, so a misspelt setting still animates.
Ease EaseOf(const std::string& name) {
    Ease e = Ease::Linear;
    if (!EaseFromName(name, e))
        Debug::Log("UITweenAnimationHandler: unknown ease \"" + name + "\", using Linear");
    return e;
}
}  // namespace

// The names passed to Invoke match the operations registered above, so renaming a method means
// changing both places.
void UITweenAnimationHandler::OnEnable() {
    if (EnableMove) Invoke("MoveTween", _positions.delay);
    if (EnableRotation) Invoke("RotateTween", _rotations.delay);
    if (EnableScale) Invoke("ScaleTween", _scaling.delay);
    if (EnableAlpha) Invoke("AlphaTween", _alpha.delay);
}

// Both cancels are needed. An element hidden 0.3 s into a 1 s delay has no tween yet, only a
// pending call, which CancelInvoke removes; Tween::Cancel ends the ones already running.
void UITweenAnimationHandler::OnDisable() {
    // A hidden element's tweens stop with it; showing it again starts afresh.
    CancelInvoke();
    Tween::Cancel(gameObject());
}

void UITweenAnimationHandler::MoveTween() {
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return;
    // The move starts from wherever the element stands once the delay is over. The tween works on
    // three axes but the anchored position has two, so z starts at 0 and is dropped in the
    // callback.
    Vec3 from{rt->anchoredPosition.x, rt->anchoredPosition.y, 0};
    // The callback holds a Ref and looks it up at each step, so an element destroyed during the
    // tween is skipped rather than written to.
    Ref<RectTransform> target(rt);
    Tweener tw = Tween::Value(rt, from, _positions.EndPos, _positions.time, [target](Vec3 v) {
                     if (RectTransform* r = target.get()) r->anchoredPosition = {v.x, v.y};
                 }).setEase(EaseOf(_positions.easeType));
    if (_positions.setLoopClamp) tw.setLoopClamp();
}

// Starts three tweens, one per axis, with x, y and z of EndRotation as their targets and the same
// duration.
void UITweenAnimationHandler::RotateTween() {
    for (int axis = 0; axis < 3; ++axis)
        Tween::RotateAxis(transform(), axis,
                          axis == 0   ? _rotations.EndRotation.x
                          : axis == 1 ? _rotations.EndRotation.y
                                      : _rotations.EndRotation.z,
                          _rotations.time);
}

void UITweenAnimationHandler::ScaleTween() {
    Tween::Scale(transform(), _scaling.EndScale, _scaling.time).setEase(EaseOf(_scaling.easeType));
}

void UITweenAnimationHandler::AlphaTween() {
    Image* img = GetComponent<Image>();
    if (!img) return;
    Ref<Image> target(img);
    // Writes just the alpha and leaves the image's colour alone. The ping-pong runs from Start to
    // End and back until OnDisable cancels it.
    Tween::Value(img, _alpha.Start, _alpha.End, _alpha.time, [target](float a) {
        if (Image* i = target.get()) i->color.a = a;
    }).setLoopPingPong();
}

}  // namespace kb
