// Selectable controls: buttons, toggles and sliders, and navigation between them.
//
// What must stay true: a control that is not interactable (itself, or through a
// CanvasGroup above it) changes nothing and fires nothing, whether it is
// reached by a touch, by navigation and submit, or by UI::Click.
#include <algorithm>
#include <cmath>

#include "engine/ui/ui_internal.h"

namespace kb {

// ---- Selectable ------------------------------------------------------------------

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && GroupsAllowInteraction(gameObject());
}

// The order of the tests is the priority: a control that is held down and then made
// non-interactable reports Disabled, and a held control reports Pressed even when it is also the
// selected one.
Selectable::State Selectable::state() const {
    if (!IsInteractable()) return State::Disabled;
    if (pressCount_ > 0) return State::Pressed;
    EventSystem* es = EventSystem::current();
    if (es && es->currentSelectedGameObject() == gameObject()) return State::Selected;
    return State::Normal;
}

Color Selectable::stateColor() const {
    switch (state()) {
        case State::Disabled:
            return disabledColor;
        case State::Pressed:
            return pressedColor;
        case State::Selected:
            return selectedColor;
        case State::Highlighted:
            return highlightedColor;
        default:
            return normalColor;
    }
}

std::vector<Selectable*> Selectable::AllActive() {
    return FindObjectsOfType<Selectable>();
}

namespace {
Vec2 ScreenCenter(const Selectable* s) {
    auto* rt = s->GetComponent<RectTransform>();
    return rt ? rt->screenRect().center() : Vec2{};
}
}  // namespace

Selectable* Selectable::FindSelectable(Vec2 dir) const {
    // Explicit links pass the same tests as searched neighbours: active, interactable and not
    // covered. A link that fails gives null; no other control is tried in its place.
    auto usable = [](GameObject* g) -> Selectable* {
        if (!g || !g->activeInHierarchy()) return nullptr;
        auto* s = g->GetComponent<Selectable>();
        return (s && s->IsInteractable() && !s->IsCovered()) ? s : nullptr;
    };
    switch (navigation) {
        case Navigation::None:
            return nullptr;
        case Navigation::Explicit:
            // Vertical is tested first, so a diagonal such as (1, 1) follows the up link.
            if (dir.y > 0) return usable(selectOnUp.get());
            if (dir.y < 0) return usable(selectOnDown.get());
            if (dir.x < 0) return usable(selectOnLeft.get());
            if (dir.x > 0) return usable(selectOnRight.get());
            return nullptr;
        case Navigation::Horizontal:
            if (dir.x == 0) return nullptr;
            // The other axis is dropped before the direction is normalised, so (0.6, 0.8) under
            // Horizontal searches along exactly (1, 0).
            dir.y = 0;
            break;
        case Navigation::Vertical:
            if (dir.y == 0) return nullptr;
            dir.x = 0;
            break;
        default:
            break;
    }
    float len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    // A zero direction has no side to search, and dividing by its length would spoil every score
    // below.
    if (len <= 0) return nullptr;
    dir = dir * (1.f / len);
    // Start from the edge of this control that faces the direction, so a wide
    // neighbour beside it is not beaten by a small one far ahead.
    auto* rt = GetComponent<RectTransform>();
    UIRect r = rt ? rt->screenRect() : UIRect{};
    // With the centre at (300, 100), a width of 200 and direction (1, 0), the search starts at
    // (400, 100).
    Vec2 from{r.center().x + dir.x * r.width * 0.5f, r.center().y + dir.y * r.height * 0.5f};
    std::vector<std::pair<float, Selectable*>> ahead;
    for (Selectable* s : AllActive()) {
        if (s == this || !s->IsInteractable() || s->navigation == Navigation::None) continue;
        Vec2 v = ScreenCenter(s) - from;
        float dot = v.x * dir.x + v.y * dir.y;
        if (dot <= 0) continue;
        // The score favours what is both near and straight ahead. For direction (1, 0), an offset
        // of (100, 0) scores 0.01, while (200, 0) and (100, 100) both score 0.005. The test above
        // keeps only a positive dot, so the squared distance cannot be zero here.
        ahead.push_back({dot / (v.x * v.x + v.y * v.y), s});
    }
    // Best first (ties keep creation order); a covered control is passed over
    // (a lock over a card, the panel under a pop-up), which is the costly test.
    std::stable_sort(ahead.begin(), ahead.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [score, s] : ahead)
        if (!s->IsCovered()) return s;
    return nullptr;
}

// False means the move was not used up here; Slider overrides this to take moves along its track.
bool Selectable::OnMove(Vec2) {
    return false;
}

void Selectable::OnPointerDown(const PointerEventData&) {
    if (!IsInteractable()) return;
    // A count rather than a flag, so with two fingers down the control stays pressed until both
    // are up.
    ++pressCount_;
}

void Selectable::OnPointerUp(const PointerEventData&) {
    // An up can arrive without a counted down, because the press was ignored while not
    // interactable or OnDisable cleared it. The test keeps the count from going negative.
    if (pressCount_ > 0) --pressCount_;
}

void Selectable::OnDisable() {
    pressCount_ = 0;
}

// ---- Button ------------------------------------------------------------------------

void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke({}, gameObject());
}

// ---- Toggle ------------------------------------------------------------------------

void Toggle::SetIsOn(bool on, bool notify) {
    // The new state is stored before the group is visited. Turning B on while A is on calls A's
    // SetIsOn(false), which looks for another lit toggle and finds B; were B still off, A would
    // switch itself back on. A's change is also announced before B's.
    isOn = on;
    if (ToggleGroup* g = group.get()) {
        if (isOn) {
            for (Toggle* other : g->toggles())
                if (other != this && other->isOn) other->SetIsOn(false, notify);
        } else if (!g->allowSwitchOff && shown_) {
            // Reached only when a toggle last shown as on is being turned off. If it was the only
            // one lit, isOn goes back to true, matches shown_ again, and no event fires.
            bool otherOn = false;
            for (Toggle* other : g->toggles()) otherOn = otherOn || (other != this && other->isOn);
            if (!otherOn) isOn = true;  // the group keeps one switch on
        }
    }
    ApplyGraphic();
    // shown_ holds the last state applied, so setting the same state twice fires once. It is
    // updated before the event, so a listener that calls SetIsOn is compared with the new state,
    // and it is updated without notify too, so LateUpdate does not announce a silent change later.
    if (isOn != shown_) {
        shown_ = isOn;
        if (notify) onValueChanged.Invoke(Value(isOn), gameObject());
    }
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn);
}

void Toggle::OnSubmit() {
    if (IsInteractable()) SetIsOn(!isOn);
}

void Toggle::OnEnable() {
    // The state a file or the code gave before showing is adopted silently.
    shown_ = isOn;
    ApplyGraphic();
}

// Catches code that wrote isOn directly and sends it through SetIsOn, so the group's rules and the
// event still apply. Otherwise the graphic is brought back in line if something else switched it.
void Toggle::LateUpdate() {
    if (isOn != shown_)
        SetIsOn(isOn, true);
    else
        ApplyGraphic();
}

void Toggle::ApplyGraphic() {
    if (Graphic* g = graphic.get(); g && g->enabled() != isOn) g->setEnabled(isOn);
}

// Membership is looked up from each toggle's group field on every call, so reassigning that field
// is enough to move a toggle between groups.
std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : FindObjectsOfType<Toggle>())
        if (t->group.get() == this) out.push_back(t);
    return out;
}

Toggle* ToggleGroup::firstActiveToggle() const {
    for (Toggle* t : toggles())
        if (t->isOn) return t;
    return nullptr;
}

// ---- Slider ------------------------------------------------------------------------

float Slider::Constrain(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // Only NaN differs from itself. Left in, it would never equal announced_, and LateUpdate would
    // announce a change every frame.
    if (!(v == v)) v = lo;
    v = Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::SetValue(float v, bool notify) {
    value = Constrain(v);
    UpdateVisuals();
    // The first call counts as a change whatever the value, since nothing has been announced yet.
    // The value is recorded even without notify, so a silent set is not announced by LateUpdate.
    bool changed = !hasAnnounced_ || value != announced_;
    announced_ = value;
    hasAnnounced_ = true;
    if (notify && changed) onValueChanged.Invoke(Value(value), gameObject());
}

float Slider::normalizedValue() const {
    // Equal limits would divide by zero. Swapped limits work: from 10 to 0, a value of 7.5 gives
    // -2.5 / -10 = 0.25.
    if (maxValue == minValue) return 0;
    return Clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float t, bool notify) {
    SetValue(Lerp(minValue, maxValue, Clamp01(t)), notify);
}

namespace {
bool Reversed(Slider::Direction d) {
    return d == Slider::Direction::RightToLeft || d == Slider::Direction::TopToBottom;
}
bool Vertical(Slider::Direction d) {
    return d == Slider::Direction::BottomToTop || d == Slider::Direction::TopToBottom;
}
}  // namespace

bool Slider::OnMove(Vec2 dir) {
    float along = Vertical(direction) ? dir.y : dir.x;
    if (along == 0) return false;  // across the slider: navigate away
    // A move along a disabled slider is still used up, so the selection does not jump away.
    if (!IsInteractable()) return true;
    // A tenth of the range for each move: limits 0 and 50 give steps of 5.
    float step = wholeNumbers ? 1.f : (maxValue - minValue) * 0.1f;
    // The sign flips for reversed sliders: on RightToLeft a move to the left raises the value.
    float sign = (along > 0) != Reversed(direction) ? 1.f : -1.f;
    SetValue(value + sign * step);
    return true;
}

void Slider::SetFromPointer(Vec2 screen) {
    // The track is the handle's or fill's container (what the value spans).
    RectTransform* track = nullptr;
    for (RectTransform* r : {handleRect.get(), fillRect.get()}) {
        if (r && r->transform()->parent())
            if ((track = r->transform()->parent()->gameObject()->GetComponent<RectTransform>()))
                break;
    }
    if (!track) track = GetComponent<RectTransform>();
    if (!track) return;
    Vec2 local;
    if (!track->ScreenPointToLocal(screen, local)) return;
    UIRect r = track->rect();
    // The position is measured from the track's low edge: with r.x = -100 and width 200, local.x =
    // 50 gives 0.75, or 0.25 once reversed. A track without size gives 0 instead of dividing by
    // zero.
    float t = Vertical(direction) ? (r.height > 0 ? (local.y - r.y) / r.height : 0)
                                  : (r.width > 0 ? (local.x - r.x) / r.width : 0);
    t = Clamp01(t);
    if (Reversed(direction)) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
    // The base class counts the press, then the value jumps to the touched point without waiting
    // for a drag.
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    int axis = Vertical(direction) ? 1 : 0;
    bool rev = Reversed(direction);
    if (RectTransform* f = fillRect.get()) {
        // The fill grows from the slider's starting end: t = 0.25 spans anchors 0 to 0.25, or 0.75
        // to 1 when reversed. Only the slider's own axis is written, so the layout across it is
        // kept.
        float lo = rev ? 1 - t : 0, hi = rev ? 1 : t;
        if (axis == 0) {
            f->anchorMin.x = lo;
            f->anchorMax.x = hi;
        } else {
            f->anchorMin.y = lo;
            f->anchorMax.y = hi;
        }
    }
    if (RectTransform* h = handleRect.get()) {
        float p = rev ? 1 - t : t;
        if (axis == 0)
            h->anchorMin.x = h->anchorMax.x = p;
        else
            h->anchorMin.y = h->anchorMax.y = p;
    }
}

void Slider::OnEnable() {
    // Constrains the starting value, draws it and records it as announced without firing.
    SetValue(value, false);
}

void Slider::LateUpdate() {
    // A value written straight into the field (or limits changed) is applied
    // and announced like SetValue.
    if (value != announced_ || Constrain(value) != value) SetValue(value, true);
}

// ---- reflection ------------------------------------------------------------------

KB_REFLECT(Selectable) {
    t.field("interactable", &Selectable::interactable)
        .field("navigation", &Selectable::navigation)
        .field("selectOnUp", &Selectable::selectOnUp)
        .field("selectOnDown", &Selectable::selectOnDown)
        .field("selectOnLeft", &Selectable::selectOnLeft)
        .field("selectOnRight", &Selectable::selectOnRight)
        .field("targetGraphic", &Selectable::targetGraphic)
        .field("normalColor", &Selectable::normalColor)
        .field("highlightedColor", &Selectable::highlightedColor)
        .field("pressedColor", &Selectable::pressedColor)
        .field("selectedColor", &Selectable::selectedColor)
        .field("disabledColor", &Selectable::disabledColor);
}

KB_REFLECT(Button) {
    t.field("onClick", &Button::onClick).op("Press", &Button::Press);
}

KB_REFLECT(Toggle) {
    // isOn is bound as a plain field, so a write through reflection skips SetIsOn; the comparison
    // in LateUpdate picks it up.
    t.field("isOn", &Toggle::isOn)
        .field("graphic", &Toggle::graphic)
        .field("group", &Toggle::group)
        .field("onValueChanged", &Toggle::onValueChanged);
}

KB_REFLECT(ToggleGroup) {
    t.field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
}

KB_REFLECT(Slider) {
    // Value and limits are plain fields here as well and rely on Slider::LateUpdate to be
    // constrained and announced.
    t.field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("value", &Slider::value)
        .field("direction", &Slider::direction)
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("onValueChanged", &Slider::onValueChanged);
}

}  // namespace kb
