// Keyboard and gamepad navigation: moving the selection, submitting it, and
// keeping it on controls a finger could reach; a selection inside a scroll
// view is scrolled into sight; the focus mark the renderer outlines.
//
// What must stay true:
// - What covers a control for a touch covers it for navigation: a covered
//   control is never moved to, never submitted, and loses the selection to a
//   control that can be reached (a pop-up's button).
// - The selection a pop-up took is given back when the pop-up's control goes
//   away, if that control can be reached again.
// - Navigation reads the layout as arranged this frame, headless or not, so a
//   key sequence gives the same result in both.
#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/ui/ui_internal.h"
#include "platform/input.h"
#include "platform/time.h"

namespace kb {

namespace {
constexpr size_t kMaxReturns = 16;

bool Reachable(GameObject* g) {
    if (!g || !g->activeInHierarchy()) return false;
    auto* s = g->GetComponent<Selectable>();
    return s && s->IsInteractable() && !s->IsCovered();
}

// Screen bounds of an element's rectangle.
bool ScreenBounds(const GameObject* obj, UIRect& out) {
    UIFrame f = UILayoutAccess::FrameOf(obj);
    if (!f.valid) return false;
    const UIRect& r = f.rect;
    Vec2 c[4] = {f.toScreen.Apply({r.xMin(), r.yMin()}), f.toScreen.Apply({r.xMin(), r.yMax()}),
                 f.toScreen.Apply({r.xMax(), r.yMax()}), f.toScreen.Apply({r.xMax(), r.yMin()})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec2& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

// Every scroll view whose content holds `obj` brings it into sight, the
// innermost first.
void ScrollToShow(GameObject* obj) {
    auto* item = obj->GetComponent<RectTransform>();
    if (!item) return;
    for (Transform* t = obj->transform()->parent(); t; t = t->parent()) {
        auto* view = t->gameObject()->GetComponent<ScrollRect>();
        RectTransform* content = view ? view->content.get() : nullptr;
        if (!content || !view->isActiveAndEnabled()) continue;
        for (Transform* u = obj->transform(); u; u = u->parent()) {
            if (u == content->transform()) {
                view->ScrollIntoView(item);
                break;
            }
        }
    }
}
}  // namespace

// ---- covered controls ------------------------------------------------------------------

bool Selectable::IsCovered() const {
    UI::UpdateLayout();
    const GameObject* self = gameObject();
    bool seen = false;
    Vec2 probe;
    bool selfClipped = false;
    UIRect selfClip;
    GameObject* top = nullptr;
    // Only what is drawn from the control on can cover it; the topmost
    // raycast target at its centre decides, as it would for a finger.
    WalkCanvases([&](GameObject* obj, const UIWalkState& s) {
        if (!seen) {
            if (obj != self || !s.frame.valid) return;
            seen = true;
            probe = s.frame.toScreen.Apply(s.frame.rect.center());
            selfClipped = s.clipped;
            selfClip = s.clip;
        }
        if (!s.raycastTarget || !s.blocks || !s.frame.valid) return;
        bool sameView = s.clipped && selfClipped && s.clip == selfClip;
        if (s.clipped && !sameView && !s.clip.Contains(probe)) return;
        if (PointInFrame(s.frame, probe)) top = obj;
    });
    if (!top) return false;
    return FindPointerHandler(top, kPointerDown | kPointerClick) != self;
}

// ---- scroll views ----------------------------------------------------------------------

void ScrollRect::ScrollIntoView(const RectTransform* item, float margin) {
    RectTransform* v = viewRect();
    if (!v || !item || !content) return;
    UIFrame vf = UILayoutAccess::FrameOf(v->gameObject());
    UIFrame itf = UILayoutAccess::FrameOf(item->gameObject());
    Affine2 inv;
    if (!vf.valid || !itf.valid || !vf.toScreen.Inverse(inv)) return;
    Affine2 m = inv * itf.toScreen;  // item frame -> view frame
    const UIRect& r = itf.rect;
    Vec2 p[4] = {m.Apply({r.xMin(), r.yMin()}), m.Apply({r.xMin(), r.yMax()}),
                 m.Apply({r.xMax(), r.yMax()}), m.Apply({r.xMax(), r.yMin()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    const UIRect& view = vf.rect;
    auto axis = [margin](float vmin, float vmax, float imin, float imax) {
        // An item wider than the view less its margins is centred instead.
        float mg = std::min(margin, std::max(0.f, ((vmax - vmin) - (imax - imin)) * 0.5f));
        if (imin - mg < vmin) return vmin - (imin - mg);
        if (imax + mg > vmax) return vmax - (imax + mg);
        return 0.f;
    };
    Vec2 d{horizontal ? axis(view.xMin(), view.xMax(), x0, x1) : 0.f,
           vertical ? axis(view.yMin(), view.yMax(), y0, y1) : 0.f};
    // Never past the content's edges (the margin may ask for more than the
    // content's padding holds).
    if (movementType != Movement::Unrestricted) d = d + OutOfBounds(d);
    velocity = {};
    if (d.x == 0 && d.y == 0) return;
    MoveContent(d);
    prevContentPos_ = content->anchoredPosition;
    onValueChanged.Invoke({}, gameObject());
}

// ---- the selection ---------------------------------------------------------------------

void EventSystem::SetSelectedGameObject(GameObject* obj) {
    Select(obj, false);
}

void EventSystem::SelectFromPointer(GameObject* obj) {
    Select(obj, false);
    focusVisible_ = false;
}

void EventSystem::TakeFocus(GameObject* obj) {
    GameObject* cur = selected_.get();
    if (cur && cur != obj && cur->activeInHierarchy()) {
        std::erase_if(returnTo_, [cur](const Ref<GameObject>& r) { return r.get() == cur; });
        returnTo_.push_back(cur);
        if (returnTo_.size() > kMaxReturns) returnTo_.erase(returnTo_.begin());
    }
    Select(obj, true);
}

void EventSystem::Select(GameObject* obj, bool scroll) {
    selected_ = obj;
    hadSelection_ = obj != nullptr;
    lostToCover_ = false;
    if (scroll && obj) ScrollToShow(obj);
}

void EventSystem::KeepFocusReachable() {
    GameObject* s = selected_.get();
    bool vanished = hadSelection_ && (!s || !s->activeInHierarchy());
    if (s && !s->activeInHierarchy()) {
        selected_.reset();
        s = nullptr;
    }
    if (!s && (vanished || lostToCover_)) {
        // Back to the newest control the focus was taken from that can be
        // reached now; gone ones are forgotten, covered ones wait.
        std::erase_if(returnTo_, [](const Ref<GameObject>& r) {
            return !r.get() || !r.get()->activeInHierarchy();
        });
        for (size_t i = returnTo_.size(); i-- > 0;) {
            GameObject* r = returnTo_[i].get();
            if (Reachable(r)) {
                returnTo_.erase(returnTo_.begin() + static_cast<std::ptrdiff_t>(i));
                Select(r, true);
                lostToCover_ = false;
                return;
            }
        }
        hadSelection_ = false;
        return;
    }
    auto* sel = s ? s->GetComponent<Selectable>() : nullptr;
    if (!sel || !sel->IsCovered()) return;
    // Covered (a pop-up opened over it): the first control that can be
    // reached takes the selection, the covered one waits to get it back.
    GameObject* next = nullptr;
    if (Reachable(firstSelected.get())) next = firstSelected.get();
    for (Selectable* c : Selectable::AllActive()) {
        if (next) break;
        if (c->navigation != Selectable::Navigation::None && Reachable(c->gameObject()))
            next = c->gameObject();
    }
    TakeFocus(next);
    lostToCover_ = next == nullptr;
}

void EventSystem::Navigate() {
    Vec2 dir{
        (Input::GetButton(rightButton) ? 1.f : 0.f) - (Input::GetButton(leftButton) ? 1.f : 0.f),
        (Input::GetButton(upButton) ? 1.f : 0.f) - (Input::GetButton(downButton) ? 1.f : 0.f)};
    bool fresh = Input::GetButtonDown(rightButton) || Input::GetButtonDown(leftButton) ||
                 Input::GetButtonDown(upButton) || Input::GetButtonDown(downButton);
    bool move = false;
    if (dir.x == 0 && dir.y == 0) {
        heldFor_ = 0;
    } else if (fresh || !(dir == heldDir_)) {
        move = true;
        heldFor_ = 0;
        repeatClock_ = 0;
    } else {
        // Held: repeat after the delay, on unscaled time.
        float dt = Time::unscaledDeltaTime();
        heldFor_ += dt;
        if (heldFor_ >= repeatDelay && repeatRate > 0) {
            repeatClock_ += dt;
            if (repeatClock_ >= 1.f / repeatRate) {
                repeatClock_ -= 1.f / repeatRate;
                move = true;
            }
        }
    }
    heldDir_ = dir;

    auto* sel = selected_.get() ? selected_->GetComponent<Selectable>() : nullptr;
    if (move) {
        focusVisible_ = true;
        if (!sel || !sel->IsInteractable() || sel->IsCovered()) {
            // Nothing (reachable) selected yet: the first move picks the start.
            GameObject* start = Reachable(firstSelected.get()) ? firstSelected.get() : nullptr;
            for (Selectable* c : Selectable::AllActive()) {
                if (start) break;
                if (c->navigation != Selectable::Navigation::None && Reachable(c->gameObject()))
                    start = c->gameObject();
            }
            if (start) Select(start, true);
        } else if (!sel->OnMove(dir)) {
            // Diagonals go by the stronger axis, as a d-pad reports them.
            Vec2 d = std::fabs(dir.x) >= std::fabs(dir.y) ? Vec2{dir.x, 0} : Vec2{0, dir.y};
            if (Selectable* next = sel->FindSelectable(d)) Select(next->gameObject(), true);
        }
    }
    if (!Input::GetButtonDown(submitButton)) return;
    focusVisible_ = true;
    sel = selected_.get() ? selected_->GetComponent<Selectable>() : nullptr;
    if (sel && sel->IsInteractable() && !sel->IsCovered())
        Engine::Guard(sel, "OnSubmit", [sel] { sel->OnSubmit(); });
}

// ---- the focus mark --------------------------------------------------------------------

bool UI::GetFocusMark(FocusMark& out) {
    EventSystem* es = EventSystem::current();
    GameObject* g = es && es->focusVisible() ? es->currentSelectedGameObject() : nullptr;
    auto* sel = g && g->activeInHierarchy() ? g->GetComponent<Selectable>() : nullptr;
    if (!sel || !sel->IsInteractable()) return false;
    UpdateLayout();
    UIFrame f = UILayoutAccess::FrameOf(g);
    if (!f.valid) return false;
    const UIRect& r = f.rect;
    out.corners[0] = f.toScreen.Apply({r.xMin(), r.yMin()});
    out.corners[1] = f.toScreen.Apply({r.xMin(), r.yMax()});
    out.corners[2] = f.toScreen.Apply({r.xMax(), r.yMax()});
    out.corners[3] = f.toScreen.Apply({r.xMax(), r.yMin()});
    out.clipped = false;
    for (Transform* t = g->transform()->parent(); t; t = t->parent()) {
        auto* mask = FindExact<RectMask>(t->gameObject());
        UIRect b;
        if (!mask || !mask->enabled() || !ScreenBounds(t->gameObject(), b)) continue;
        if (out.clipped) {
            float x0 = std::max(b.xMin(), out.clip.xMin()),
                  y0 = std::max(b.yMin(), out.clip.yMin());
            float x1 = std::min(b.xMax(), out.clip.xMax()),
                  y1 = std::min(b.yMax(), out.clip.yMax());
            b = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
        }
        out.clipped = true;
        out.clip = b;
    }
    return true;
}

// ---- SelectOnShow ----------------------------------------------------------------------

void SelectOnShow::OnEnable() {
    waiting_ = true;
    TryTake(true);
}

void SelectOnShow::LateUpdate() {
    if (waiting_) TryTake(false);
}

void SelectOnShow::TryTake(bool shownNow) {
    EventSystem* es = EventSystem::current();
    if (!es) return;
    GameObject* cur = es->currentSelectedGameObject();
    if (!shownNow && cur && cur->activeInHierarchy()) {
        for (Transform* t = cur->transform(); t; t = t->parent()) {
            if (t == transform()) {
                waiting_ = false;  // the player chose a control here already
                return;
            }
        }
    }
    for (const Ref<GameObject>& r : targets) {
        GameObject* g = r.get();
        if (g && g->activeInHierarchy()) {
            es->TakeFocus(g);
            waiting_ = false;
            return;
        }
    }
}

KB_REFLECT(SelectOnShow) {
    t.field("targets", &SelectOnShow::targets);
}

}  // namespace kb
