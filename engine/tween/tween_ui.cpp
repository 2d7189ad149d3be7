// Tweens of UI elements: group alpha, graphic colour and anchored position.
// Each reads its start value when its delay ends, like the transform tweens,
// and stops with its element.
#include "engine/tween/tween_system.h"
#include "platform/ui.h"

namespace kb {

// The tween is filled in after BeginTween has made it; null there becomes an empty Tweener. Getter
// and setter hold a Ref rather than the raw pointer, so a group that goes away mid-tween reads as
// 0 and is not written.
Tweener Tween::Fade(CanvasGroup* group, float toAlpha, float seconds) {
    TweenData* t = BeginTween(TweenData::Kind::Float, group, seconds, "Fade", true);
    if (!t) return {};
    Ref<CanvasGroup> g(group);
    t->get1 = [g] { return g ? static_cast<float>(g->alpha) : 0.f; };
    t->set1 = [g](float a) {
        if (CanvasGroup* p = g.get()) p->alpha = a;
    };
    t->to1 = toAlpha;
    return Tweener(t->id);
}

Tweener Tween::Fade(Graphic* graphic, float toAlpha, float seconds) {
    TweenData* t = BeginTween(TweenData::Kind::Float, graphic, seconds, "Fade", true);
    if (!t) return {};
    Ref<Graphic> g(graphic);
    t->get1 = [g] { return g ? g->color.a : 0.f; };
    // Only the alpha is written, so the red, green and blue set by other code survive the fade.
    // ColorTo writes the whole colour, alpha included, so the two overlap when run on one graphic.
    t->set1 = [g](float a) {
        if (Graphic* p = g.get()) p->color.a = a;
    };
    t->to1 = toAlpha;
    return Tweener(t->id);
}

Tweener Tween::ColorTo(Graphic* graphic, Color to, float seconds) {
    TweenData* t = BeginTween(TweenData::Kind::Colour, graphic, seconds, "ColorTo", true);
    if (!t) return {};
    Ref<Graphic> g(graphic);
    t->getC = [g] { return g ? g->color : Color{}; };
    t->setC = [g](Color c) {
        if (Graphic* p = g.get()) p->color = c;
    };
    t->toC = to;
    return Tweener(t->id);
}

Tweener Tween::MoveAnchored(RectTransform* rect, Vec2 to, float seconds) {
    TweenData* t = BeginTween(TweenData::Kind::Vector, rect, seconds, "MoveAnchored", true);
    if (!t) return {};
    Ref<RectTransform> r(rect);
    // The Vector kind carries a Vec3, so the 2D position travels with z at 0 and the setter drops
    // z again.
    t->get3 = [r] { return r ? Vec3{r->anchoredPosition.x, r->anchoredPosition.y, 0} : Vec3{}; };
    t->set3 = [r](Vec3 v) {
        if (RectTransform* p = r.get()) p->anchoredPosition = {v.x, v.y};
    };
    t->to3 = {to.x, to.y, 0};
    return Tweener(t->id);
}

}  // namespace kb
